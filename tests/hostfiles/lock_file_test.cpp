#include "hostfiles/lock_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "hostfiles/lock_test_terminal.h"
#include "platform/files.h"
#include "support/screen.h"

namespace {

const std::string kLock = "K\r\n";
const std::string kAt = "\x1b[20;50H";

TEST(LockName, LastCharacterBecomesXInTheCaseOfTheName) {
  struct Case {
    const char* guarded;
    const char* lock;
  };
  const Case cases[] = {
      {"DOZEY.DTE", "DOZEY.DTX"},
      {"MAIL12.DAT", "MAIL12.DAX"},
      {"lognow.txt", "lognow.txx"},
      {"/host/dir/LogNow.TxT", "/host/dir/LogNow.TxX"},
      {"/host/dir/LogNow.Txt", "/host/dir/LogNow.Txx"},
      {"/host/NEWS.AN1", "/host/NEWS.ANX"},
      {"a", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(dozey::LockName(c.guarded), c.lock) << c.guarded;
  EXPECT_THROW(dozey::LockName(""), dozey::FileError);
}

class FileLockTest : public ::testing::Test {
 protected:
  std::string Guarded() const { return t.Path("MAIL7.DAT"); }
  std::string LockPath() const { return t.Path("MAIL7.DAX"); }

  LockTestTerminal t;
};

TEST_F(FileLockTest, FreeFileIsLockedAtOnceAndSilently) {
  t.term.PrintText("before");
  dozey::FileLock lock(t.term, Guarded());
  EXPECT_EQ(t.Output(), "before") << "output leaves before the lock is taken";
  EXPECT_EQ(t.fake.waited, 0);
  EXPECT_EQ(Contents(LockPath()), kLock);
  lock.Unlock();
  EXPECT_FALSE(Exists(LockPath()));
}

TEST_F(FileLockTest, EmptyLockFileIsNoLock) {
  WriteBytes(LockPath(), "");
  dozey::FileLock lock(t.term, Guarded());
  EXPECT_EQ(t.Output(), "");
  EXPECT_EQ(Contents(LockPath()), kLock);
}

TEST_F(FileLockTest, WaitsUntilTheOtherNodeLetsGo) {
  WriteBytes(LockPath(), kLock);
  std::string shown_while_waiting;
  int shown_colour = -1;
  // Gone during the fifth one-second delay, so the fifth test finds it free.
  t.clock.after_wait = [&] {
    if (Exists(LockPath()) && t.fake.waited > 4 * TickSeconds(18) + 0.1) {
      Screen screen;
      screen.Feed(t.Output());
      shown_while_waiting = screen.Text(20, 50, 27);
      shown_colour = screen.Colour(20, 50);
      dozey::RemoveFile(LockPath());
    }
  };
  dozey::FileLock lock(t.term, Guarded());
  t.term.Flush();

  EXPECT_EQ(shown_while_waiting, "Waiting for file access... ");
  EXPECT_EQ(shown_colour, 4);
  EXPECT_NEAR(t.fake.waited, 5 * TickSeconds(18), 1e-9);
  EXPECT_EQ(t.Output(), t.term.AnsiColor(4, 0) + kAt + "Waiting for file access... " + kAt +
                            std::string(26, ' '));
  Screen screen;
  screen.Feed(t.Output());
  EXPECT_EQ(screen.Row(20), "") << "the message is covered";
  EXPECT_EQ(Contents(LockPath()), kLock);
}

TEST_F(FileLockTest, StaleLockIsTakenOverAfterThirtyTests) {
  WriteBytes(LockPath(), "stale lock of a node that died\r\n");
  dozey::FileLock lock(t.term, Guarded());
  t.term.Flush();

  EXPECT_EQ(t.Output(), t.term.AnsiColor(4, 0) + kAt + "Waiting for file access... " + kAt +
                            "Denied.... inform your sysop !" + kAt +
                            "Locking regardless...carry on " + kAt + std::string(30, ' '));
  EXPECT_NEAR(t.fake.waited, TickSeconds(30 * 18 + 54 + 54), 1e-9);
  EXPECT_EQ(Contents(LockPath()), kLock);
  lock.Unlock();
  EXPECT_FALSE(Exists(LockPath()));
}

TEST_F(FileLockTest, LockAlreadyRemovedIsNoErrorAndTheNextHoldersLockIsLeft) {
  {
    dozey::FileLock lock(t.term, Guarded());
    dozey::RemoveFile(LockPath());  // another node took it over as stale and gave it back
    EXPECT_NO_THROW(lock.Unlock());
    WriteBytes(LockPath(), kLock);  // and a third node holds it now
    EXPECT_NO_THROW(lock.Unlock());
  }
  EXPECT_EQ(Contents(LockPath()), kLock);
}

TEST_F(FileLockTest, ALockTakenOverByAnotherNodeIsThatNodesToGiveBack) {
  dozey::FileLock lock(t.term, Guarded());
  // Another node found it stale and put its own lock file in its place.
  const std::string theirs = LockPath() + ".theirs";
  WriteBytes(theirs, kLock);
  ASSERT_EQ(std::rename(theirs.c_str(), LockPath().c_str()), 0);
  lock.Unlock();
  EXPECT_EQ(Contents(LockPath()), kLock) << "the other node still holds the file";
}

TEST_F(FileLockTest, EveryWayOutGivesTheLockBack) {
  EXPECT_THROW(
      {
        dozey::FileLock lock(t.term, Guarded());
        t.term.ExitDoor();
      },
      dozey::DoorExit);
  EXPECT_FALSE(Exists(LockPath()));

  EXPECT_THROW(
      {
        dozey::FileLock lock(t.term, Guarded());
        throw dozey::FileError("the guarded file cannot be written");
      },
      dozey::FileError);
  EXPECT_FALSE(Exists(LockPath()));
}

TEST_F(FileLockTest, CallerLostWhileWaitingLeavesTheOtherNodesLock) {
  t.term.OpenConnection(2400, "1", "INTERNAL");
  WriteBytes(LockPath(), "other node\r\n");
  t.clock.after_wait = [&] { t.links.link.carrier = false; };
  EXPECT_THROW(dozey::FileLock(t.term, Guarded()), dozey::DoorExit);
  EXPECT_EQ(Contents(LockPath()), "other node\r\n");
}

}  // namespace

// The moment a waiting node finds the lock free and takes it: the next carrier check comes
// while the waiting message is being covered.
class LockJustTakenTest : public FileLockTest {
 protected:
  LockJustTakenTest() {
    t.term.OpenConnection(2400, "1", "INTERNAL");
    WriteBytes(LockPath(), "other node\r\n");
    t.clock.after_wait = [this] {
      if (t.fake.waited > 4 * TickSeconds(18) + 0.1 && Contents(LockPath()) == "other node\r\n") {
        dozey::RemoveFile(LockPath());
      }
    };
  }
  // Runs `act` once, at the first carrier check after this node's lock file is there.
  void WhenTaken(std::function<void()> act) {
    t.links.link.before_carrier_check = [this, act] {
      if (!done_ && Contents(LockPath()) == kLock) {
        done_ = true;
        act();
      }
    };
  }

 private:
  bool done_ = false;
};

TEST_F(LockJustTakenTest, AHangUpWhileTheMessageIsCoveredGivesTheLockBack) {
  WhenTaken([this] { t.links.link.carrier = false; });
  EXPECT_THROW(dozey::FileLock(t.term, Guarded()), dozey::DoorExit);
  EXPECT_FALSE(Exists(LockPath())) << "the next node would wait for a lock nobody holds";
}

TEST_F(LockJustTakenTest, ALockPutInPlaceByAnotherNodeRightAfterIsNeverTakenForOurs) {
  // Another node's take-over renames its own lock file over ours just after we made it.
  const std::string theirs = LockPath() + ".theirs";
  WhenTaken([&] {
    WriteBytes(theirs, "their lock\r\n");
    ASSERT_EQ(std::rename(theirs.c_str(), LockPath().c_str()), 0);
  });
  dozey::FileLock lock(t.term, Guarded());
  lock.Unlock();
  EXPECT_EQ(Contents(LockPath()), "their lock\r\n") << "their lock is theirs to give back";
}
