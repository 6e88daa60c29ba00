#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "e2e/host_dir.h"
#include "support/pty_session.h"
#include "support/screen.h"

// A caller on the built-in serial routines (INTERNAL): COM1= points the door at one side of a
// pseudo-terminal pair, the test plays the caller on the other side and the sysop on the
// console's pseudo-terminal.
class SerialVisit : public testing::Test {
 protected:
  void SetUp() override {
    host.Write("DOZEY.CFG", "BoardName=Demo Board\r\nCOM1=" + line.device() + "\r\n");
    host.WriteDayStamps(500, kInstallStamp);
  }

  // The caller's terminal as the bytes sent on the line so far draw it.
  const Screen& CallerScreen() {
    caller_ = std::make_unique<Screen>();
    caller_->Feed(line.received());
    return *caller_;
  }

  // A visit that did not end through the return to the host leaves the host's files alone.
  void ExpectNothingHandedOver() {
    EXPECT_EQ(host.DayStamp(2), kInstallStamp);
    EXPECT_FALSE(host.Exists("MAIL1.DAT"));
    EXPECT_TRUE(host.LockFiles().empty());
  }

  PtyPair line;
  HostDir host;

 private:
  std::unique_ptr<Screen> caller_;
};
