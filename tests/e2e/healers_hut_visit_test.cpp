// A whole visit to the healer's hut from the town square, by the sysop's own player (LOCAL).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"

namespace {

TEST(HealersHutVisit, FromTheSquareToTheHutAndBackThenQuit) {
  HostDir host;
  host.Write("DOZEY.CFG", "BoardName=Demo Board\r\n");
  host.Write("INFO.0", DropFile().Text());
  host.WriteDayStamps(3, kInstallStamp);

  PtySession door(host.Door({"LOCAL"}));
  ASSERT_TRUE(door.ReadUntil(kEntryPrompt, kScreenTimeoutMs)) << door.screen().Dump();
  door.Send("E");
  ASSERT_TRUE(door.ReadUntil(kSquarePrompt, kScreenTimeoutMs)) << door.screen().Dump();

  // A new day's dream starts at full health, so the hut only says so.
  door.Send("h");
  ASSERT_TRUE(door.ReadUntil("<MORE>", kScreenTimeoutMs)) << door.screen().Dump();
  ExpectLookFine(door.screen());
  EXPECT_EQ(door.screen().Row(25), "ann lee (Grey Knight) on port 0 at 0        30 min left");

  door.Send(" ");
  ASSERT_TRUE(door.ReadUntil(kSquarePrompt, kScreenTimeoutMs)) << door.screen().Dump();
  ExpectTownSquare(door.screen(), "Demo Board");

  door.Send("Q");
  ASSERT_TRUE(door.ReadUntil(std::string(kFarewell) + "Demo Board", kScreenTimeoutMs))
      << door.screen().Dump();
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  EXPECT_EQ(host.DayStamp(2), TodayNumber());
  const std::vector<std::string> files{"DOZEY.CFG", "DOZEY.DTE", "DOZEY.LOG", "INFO.0", "dozey"};
  EXPECT_EQ(host.Names(), files) << "the hut gave nothing to credit, so no mail";
}

}  // namespace
