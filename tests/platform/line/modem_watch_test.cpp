/*
 * Exercises both ways the watch learns of a lost carrier: being told of a change, or looking at
 * intervals when the driver cannot tell. The tests see it from outside, through a descriptor that
 * becomes readable and stays so until Acknowledge. They also check that destroying the watch ends
 * its thread promptly.
 */
#include "platform/line/modem_watch.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

// The carrier watch of a serial line on its helper thread, on modem lines a test steers: a
// byte written to a pipe is a change of carrier detect, which the thread's blocking read
// waits for as TIOCMIWAIT would (a signal cuts both short).

namespace {

// Refers to the fixture's flag instead of copying it, so a test can change the carrier while the
// watch's thread is reading it; that is why the flag is atomic.
class PipeModemLines : public dozey::ModemLines {
 public:
  PipeModemLines(int changes, std::atomic<bool>& up, bool reports_changes)
      : changes_(changes), up_(up), reports_changes_(reports_changes) {}

  bool CarrierUp() override { return up_; }

  Change WaitForChange() override {
    if (!reports_changes_) return Change::Unsupported;
    char byte = 0;
    // Anything but one byte read, such as a read broken off by a signal, counts as Interrupted and
    // not as a change.
    return read(changes_, &byte, 1) == 1 ? Change::Came : Change::Interrupted;
  }

 private:
  int changes_;
  std::atomic<bool>& up_;
  bool reports_changes_;
};

// The tests keep their watch in a local variable or a temporary, so it is destroyed before the
// fixture closes the pipe it reads from.
class ModemWatch : public testing::Test {
 protected:
  ModemWatch() {
    if (pipe(changes_) != 0) throw std::runtime_error("pipe failed");
  }
  ~ModemWatch() override {
    close(changes_[0]);
    close(changes_[1]);
  }

  std::unique_ptr<dozey::ModemWatch> Watch(bool reports_changes, double check_seconds = 1) {
    return std::make_unique<dozey::ModemWatch>(
        std::make_unique<PipeModemLines>(changes_[0], up, reports_changes), check_seconds);
  }

  void DropCarrier() {
    // The flag goes down before the byte is written, because the thread may look at the carrier as
    // soon as the byte wakes it.
    up = false;
    ASSERT_EQ(write(changes_[1], "c", 1), 1);
  }

  std::atomic<bool> up{true};

 private:
  int changes_[2];
};

bool Readable(int fd, int timeout_ms) {
  pollfd entry{fd, POLLIN, 0};
  return poll(&entry, 1, timeout_ms) == 1;
}

TEST_F(ModemWatch, AChangeOfTheCarrierWakesAWaitUntilItIsLookedAt) {
  auto watch = Watch(true);
  EXPECT_FALSE(Readable(watch->fd(), 50));
  DropCarrier();
  EXPECT_TRUE(Readable(watch->fd(), 5000));
  EXPECT_TRUE(Readable(watch->fd(), 0)) << "still there until acknowledged";
  watch->Acknowledge();
  EXPECT_FALSE(Readable(watch->fd(), 50));
  EXPECT_FALSE(watch->OnATimer());
}

TEST_F(ModemWatch, StopsAThreadThatIsBlockedWaitingForAChange) {
  const auto start = std::chrono::steady_clock::now();
  // No byte is ever written here, so the read would block for good unless the destructor breaks it
  // off.
  Watch(true).reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(ModemWatch, ADriverThatCannotReportChangesIsLookedAtOnATimer) {
  auto watch = Watch(false, 0.02);
  // 100 ms leaves time for several checks at 20 ms each, and none of them may wake the descriptor.
  EXPECT_FALSE(Readable(watch->fd(), 100)) << "an unchanged carrier wakes nothing";
  EXPECT_TRUE(watch->OnATimer());
  // Nothing is written to the pipe, so it takes a timed check to notice this.
  up = false;
  EXPECT_TRUE(Readable(watch->fd(), 5000));
  watch->Acknowledge();
  // The carrier is still down, but that has been acknowledged; a change wakes the wait, not the
  // state.
  EXPECT_FALSE(Readable(watch->fd(), 100));
}

TEST_F(ModemWatch, TheTimerOfADriverWithoutChangesIsStoppedAtOnce) {
  auto watch = Watch(false, 3600);
  const auto start = std::chrono::steady_clock::now();
  // The next check would be an hour away, so the destructor has to interrupt the wait and not sit
  // it out.
  watch.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
