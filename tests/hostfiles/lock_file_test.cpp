#include "hostfiles/lock_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "hostfiles/lock_test_terminal.h"
#include "platform/files/file_errors.h"
#include "platform/files/file_ops.h"
#include "platform/files/file_system_switches.h"
#include "platform/files/file_version.h"
#include "platform/files/temporary_file.h"
#include "support/child_process.h"
#include "support/screen.h"

namespace {

const std::string kLock = "K\r\n";
const std::string kAt = "\x1b[20;50H";
const std::string kRed = "\x1b[0;31;40m";  // the colour of the messages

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

// As a node leaves it that died between making its lock and writing it.
void MakeOld(const std::string& path) {
  std::filesystem::last_write_time(
      path, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1));
}

TEST_F(FileLockTest, EmptyLockFileLeftBehindIsNoLock) {
  WriteBytes(LockPath(), "");
  MakeOld(LockPath());
  const std::string left = dozey::TemporaryName(t.dir + "/", AProcessThatHasEnded());
  WriteBytes(left, kLock);
  dozey::FileLock lock(t.term, Guarded());
  EXPECT_EQ(t.Output(), "");
  EXPECT_EQ(Contents(LockPath()), kLock);
  EXPECT_FALSE(Exists(left)) << "the temporary of a process gone goes with the lock it left";
}

// An exclusive create leaves the lock empty until its bytes are written, as WYRM's own does.
TEST_F(FileLockTest, AnEmptyLockJustMadeIsALockBeingWritten) {
  WriteBytes(LockPath(), "");
  t.clock.after_wait = [&] {
    if (t.fake.waited > TickSeconds(18) - 0.1 && Contents(LockPath()).empty()) {
      WriteBytes(LockPath(), kLock);
    }
    if (t.fake.waited > 2 * TickSeconds(18) + 0.1 && Exists(LockPath())) {
      std::remove(LockPath().c_str());
    }
  };
  dozey::FileLock lock(t.term, Guarded());
  EXPECT_NE(t.Output().find("Waiting for file access... "), std::string::npos);
  EXPECT_NEAR(t.fake.waited, 3 * TickSeconds(18), 1e-9) << "taken once its maker let go";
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
  EXPECT_EQ(t.Output(), kRed + kAt + "Waiting for file access... " + kAt +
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

  EXPECT_EQ(t.Output(), kRed + kAt + "Waiting for file access... " + kAt +
                            "Denied.... inform your sysop !" + kAt +
                            "Locking regardless...carry on " + kAt + std::string(30, ' '));
  EXPECT_NEAR(t.fake.waited, TickSeconds(30 * 18 + 54 + 54), 1e-9);
  EXPECT_EQ(Contents(LockPath()), kLock);
  EXPECT_EQ(Contents(t.Path("DEBUG.MUL")), "stale lock taken over: " + LockPath() +
                                               "   Date >" + t.clock.DateText() + " " +
                                               t.clock.TimeText() + "\r\n")
      << "the line is logged in the working directory";
  lock.Unlock();
  EXPECT_FALSE(Exists(LockPath()));
}

// A node lets go and another takes the lock within one test's second: the new lock file has
// the same content and, on a disk that keeps coarse times, the same time. It is alive: the
// count begins again, and nothing is taken over until it has stood for thirty tests itself.
TEST_F(FileLockTest, ALockThatWentAndCameBackLookingTheSameIsNotTakenOver) {
  WriteBytes(LockPath(), kLock);
  const auto made = std::filesystem::last_write_time(LockPath());
  constexpr double kHandedOnAt = 20;
  bool handed_on = false;
  t.clock.after_wait = [&] {
    if (handed_on || t.fake.waited < kHandedOnAt) return;
    dozey::RemoveFile(LockPath());
    WriteBytes(LockPath(), kLock);
    std::filesystem::last_write_time(LockPath(), made);
    handed_on = true;
  };
  dozey::FileLock lock(t.term, Guarded());

  EXPECT_TRUE(handed_on);
  EXPECT_GT(t.fake.waited, kHandedOnAt + TickSeconds(30 * 18 + 54 + 54));
  EXPECT_EQ(Contents(LockPath()), kLock);
}

TEST_F(FileLockTest, TheNodeThatTakesAStaleLockOverRemovesTheTemporaryItsMakerLeft) {
  // The dead node, on another machine, had linked its lock and not yet removed the temporary.
  WriteBytes(LockPath(), kLock);
  std::filesystem::last_write_time(LockPath(), std::filesystem::file_time_type::clock::now() -
                                                   std::chrono::minutes(1));
  const std::string left = t.Path("DOZEYTMP.4242.other-machine");
  ASSERT_EQ(link(LockPath().c_str(), left.c_str()), 0);
  WriteBytes(t.Path("DOZEYTMP.4243.other-machine"), kLock);  // a live node's, made later
  dozey::FileLock lock(t.term, Guarded());
  EXPECT_FALSE(Exists(left));
  EXPECT_TRUE(Exists(t.Path("DOZEYTMP.4243.other-machine")));
  lock.Unlock();
}

TEST_F(FileLockTest, ALockThatChangesHandsIsNoStaleLock) {
  WriteBytes(LockPath(), "first node\r\n");
  // Twenty tests in, the first node lets go and another takes the lock at once.
  t.clock.after_wait = [&] {
    if (t.fake.waited > 19 * TickSeconds(18) + 0.1 && Contents(LockPath()) == "first node\r\n") {
      WriteBytes(LockPath(), "second node\r\n");
    }
  };
  dozey::FileLock lock(t.term, Guarded());
  EXPECT_NEAR(t.fake.waited, TickSeconds((20 + 30) * 18 + 54 + 54), 1e-9)
      << "thirty tests of the second node's lock, not of the first";
  EXPECT_EQ(Contents(LockPath()), kLock);
}

TEST_F(FileLockTest, ALockUnderItsNameInUpperOrLowerCaseHoldsTheFile) {
  struct Case {
    const char* guarded;
    const char* held;
  };
  for (const Case& c : {Case{"lognow.txt", "LOGNOW.TXX"}, Case{"MAIL7.DAT", "mail7.dax"},
                        Case{"LogNow.TXT", "LOGNOW.TXX"}, Case{"LogNow.TXT", "lognow.txx"}}) {
    LockTestTerminal here;
    WriteBytes(here.Path(c.held), "another program\r\n");
    dozey::FileLock lock(here.term, here.Path(c.guarded));
    here.term.Flush();
    EXPECT_NE(here.Output().find("Locking regardless...carry on "), std::string::npos) << c.held;
    EXPECT_EQ(Contents(here.Path(c.held)), kLock) << "the stale lock is taken over where it is";
    lock.Unlock();
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(here.dir)) {
      left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"DEBUG.MUL"}) << "no lock in any case is left";
  }
}

TEST(LockMark, OwnLockIsKnownByInodeOnlyWhereTheShareKeepsOne) {
  const dozey::FileVersion made{1, 100, 3, 1798079358, 6155092};
  dozey::FileVersion other_inode = made;
  other_inode.inode = 101;
  dozey::FileVersion later = made;
  later.modified_seconds += 36;
  dozey::FileVersion bigger = made;
  bigger.size = 4;
  struct Case {
    dozey::FileVersion found;
    bool inode_kept;
    bool ours;
  };
  const Case cases[] = {
      {made, true, true},          {made, false, true},
      {other_inode, false, true},  // a share that shows each name its own inode number
      {other_inode, true, false},  // a file system that keeps one: another file
      {later, false, false},       {later, true, false},
      {bigger, false, false},
  };
  for (const Case& c : cases) {
    const dozey::FileLock::Mark mark{made, c.inode_kept};
    EXPECT_EQ(mark.Is(c.found), c.ours)
        << c.found.inode << " " << c.found.modified_seconds << " " << c.found.size << " "
        << c.inode_kept;
  }
}

// exFAT through FUSE on a busy machine: no hard links, and a kernel that forgets a closed
// file, so a later look shows it another inode number. The node's own lock, made at once or
// taken over as stale, is still its own: taken without a wait, and gone at the give-back.
TEST(FileLockOnAForgetfulDisk, OwnLockIsKnownAndRemovedWhateverNumberItShows) {
  for (const bool stale_one_there : {false, true}) {
    LockTestTerminal here;
    const std::string lock_path = here.Path("DOZEY.DTX");
    if (stale_one_there) {
      WriteBytes(lock_path, kLock);
      std::filesystem::last_write_time(
          lock_path, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1));
    }
    file_system_switches::links_refused = true;
    file_system_switches::forgetful_kernel = true;
    {
      dozey::FileLock lock(here.term, here.Path("DOZEY.DTE"));
      here.term.Flush();
      EXPECT_EQ(here.Output().find("Locking regardless") != std::string::npos, stale_one_there)
          << "a lock is taken over only when it was stale: " << stale_one_there;
      EXPECT_EQ(Contents(lock_path), kLock);
      file_system_switches::ForgetFiles();
      lock.Unlock();
    }
    file_system_switches::links_refused = false;
    file_system_switches::forgetful_kernel = false;
    EXPECT_FALSE(Exists(lock_path)) << "the own lock was given back: " << stale_one_there;
  }
}

// The claim another node makes on a stale lock it counted out: the lock's name, size and
// second of making.
std::string ClaimOn(const std::string& dir, const std::string& lock_name) {
  struct stat status {};
  if (stat((dir + lock_name).c_str(), &status) != 0) return {};
  return dir + "DOZEYCLM." + lock_name + "." + std::to_string(status.st_size) + "." +
         std::to_string(status.st_mtim.tv_sec);
}

// Another node counted the stale lock out just before this node did and claimed it; it is
// slow to go on. This node leaves the stale lock to it, never removes it itself, and waits for
// the lock that node makes like any other.
TEST_F(FileLockTest, AStaleLockAnotherNodeClaimedIsLeftToThatNode) {
  WriteBytes(LockPath(), "a node that died\r\n");
  const std::string claim = ClaimOn(t.dir, "MAIL7.DAX");
  WriteBytes(claim, kLock);
  bool tried = false;
  std::string stood_through_the_try;
  std::string theirs_at_the_end;
  t.clock.after_wait = [&] {
    if (!tried) {
      tried = t.console->output.find("Locking regardless") != std::string::npos;
      return;
    }
    if (stood_through_the_try.empty()) {
      // This node has tried its take-over: the other node goes on with its own.
      stood_through_the_try = Contents(LockPath());
      dozey::RemoveFile(LockPath());
      WriteBytes(LockPath(), "their lock\r\n");
      dozey::RemoveFile(claim);
    } else if (theirs_at_the_end.empty()) {
      theirs_at_the_end = Contents(LockPath());
      dozey::RemoveFile(LockPath());  // that node gives it back
    }
  };
  {
    dozey::FileLock lock(t.term, Guarded());
    EXPECT_EQ(stood_through_the_try, "a node that died\r\n") << "taken from the claim's node";
    EXPECT_EQ(theirs_at_the_end, "their lock\r\n") << "their lock stood where it was";
    EXPECT_EQ(Contents(LockPath()), kLock);
  }
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(t.dir)) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_TRUE(left.empty()) << left.front();
}

// A node died holding its claim on a stale lock: the claim is found again, unchanged, a whole
// count later, and goes, and the lock is taken over after all.
TEST_F(FileLockTest, AClaimLeftByAKilledNodeIsGivenUpAfterACount) {
  WriteBytes(LockPath(), "a node that died\r\n");
  const std::string claim = ClaimOn(t.dir, "MAIL7.DAX");
  WriteBytes(claim, kLock);
  {
    dozey::FileLock lock(t.term, Guarded());
    t.term.Flush();
    EXPECT_EQ(Contents(LockPath()), kLock);
    const std::string shown = t.Output();
    const std::size_t first = shown.find("Locking regardless");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(shown.find("Locking regardless", first + 1), std::string::npos)
        << "given up only when found again";
  }
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(t.dir)) {
    if (entry.path().filename() != "DEBUG.MUL") left.push_back(entry.path().filename().string());
  }
  EXPECT_TRUE(left.empty()) << left.front();
}

// What a take-over clears of the claims in the directory: only those on files gone or changed
// since, which a node killed between removing a stale lock and its claim left.
TEST(LockClaims, OnlyClaimsOnFilesGoneOrChangedAreCleared) {
  LockTestTerminal t;
  WriteBytes(t.Path("MAIL1.DAX"), "K\r\n");
  WriteBytes(t.Path("MAIL2.DAX"), "K\r\n");
  const std::string on_standing = ClaimOn(t.dir, "MAIL1.DAX");
  const std::string on_changed = ClaimOn(t.dir, "MAIL2.DAX");
  WriteBytes(t.Path("MAIL2.DAX"), "changed since\r\n");
  const std::string on_gone = t.Path("DOZEYCLM.MAIL3.DAX.3.1700000000");
  const std::string on_a_gone_claim = t.Path("DOZEYCLM.DOZEYCLM.MAIL4.DAX.3.1700000000.3.1700000040");
  const std::string not_a_claim = t.Path("DOZEYCLM.TXT");
  for (const std::string& path : {on_standing, on_changed, on_gone, on_a_gone_claim, not_a_claim}) {
    WriteBytes(path, kLock);
  }
  dozey::RemoveLeftoverTemporaries(t.dir);
  EXPECT_TRUE(Exists(on_standing));
  EXPECT_FALSE(Exists(on_changed));
  EXPECT_FALSE(Exists(on_gone));
  EXPECT_FALSE(Exists(on_a_gone_claim));
  EXPECT_TRUE(Exists(not_a_claim));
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
        throw dozey::DoorExit{};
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
