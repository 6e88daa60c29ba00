// What every host file the program makes or opens can rely on: modes from the umask, no
// waiting on a FIFO, no temporary left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "platform/files/file_system_switches.h"
#include "platform/files/exclusive_create.h"
#include "platform/files/file_errors.h"
#include "platform/files/file_ops.h"
#include "platform/files/file_version.h"
#include "platform/files/record_file.h"
#include "platform/files/replace_file.h"
#include "platform/files/temporary_file.h"
#include "support/platform_test_kit.h"
#include "support/child_process.h"

namespace {

using dozey::FileError;

// A set, so that comparisons do not depend on the order in which the directory lists its entries.
std::set<std::string> Names(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  // A value no expected mode can equal, as those are at most 0666: a file that was never made
  // fails the comparison.
  if (stat(path.c_str(), &status) != 0) return 07777;
  return status.st_mode & 07777;
}

struct MakingWay {
  const char* name;
  std::function<void(const std::string&)> make;
};

// Each way is given a path where nothing exists yet and must make the file, the record read
// included.
const MakingWay kMakingWays[] = {
    {"append", [](const std::string& p) { dozey::AppendToFile(p, "line\r\n"); }},
    {"write a record", [](const std::string& p) { dozey::WriteRecord32(p, 3, 46378); }},
    {"read a record", [](const std::string& p) { dozey::ReadRecord32(p, 3); }},
    {"replace", [](const std::string& p) { dozey::ReplaceFile(p, "list\r\n"); }},
    {"create exclusive", [](const std::string& p) { dozey::CreateExclusive(p, "K\r\n"); }},
};

TEST(HostFiles, NewFilesGetWhatTheUmaskLeavesOf0666) {
  for (const mode_t mask : {mode_t{002}, mode_t{022}, mode_t{077}}) {
    // The umask belongs to the whole process, so the old one is put back before the next round and
    // the tests after it. A mask of 022 leaves 0644, one of 077 leaves 0600.
    const mode_t before = umask(mask);
    for (const MakingWay& way : kMakingWays) {
      // A fresh directory for each way; otherwise the second would open the file the first had
      // made and its mode would prove nothing.
      TempDir dir;
      way.make(dir / "DOZEY.DTE");
      EXPECT_EQ(ModeOf(dir / "DOZEY.DTE"), 0666 & ~mask) << way.name << ", umask 0" << mask;
    }
    umask(before);
  }
}

TEST(HostFiles, AFifoOrADirectoryIsAFileErrorAndNeverWaitedOn) {
  const std::function<void(const std::string&)> uses[] = {
      [](const std::string& p) { dozey::ReadWholeFile(p); },
      [](const std::string& p) { dozey::AppendToFile(p, "x\r\n"); },
      [](const std::string& p) { dozey::ReadRecord32(p, 1); },
      [](const std::string& p) { dozey::WriteRecord32(p, 1, 1); },
      [](const std::string& p) { dozey::StatFile(p); },
      [](const std::string& p) { dozey::AppendFile file(p); },
  };
  TempDir dir;
  // Nobody opens the other end, so a plain blocking open of this FIFO for reading or for writing
  // would hang the test.
  ASSERT_EQ(mkfifo((dir / "DOZEY.DTE").c_str(), 0666), 0);
  std::filesystem::create_directory(dir / "LOGNOW.TXT");
  int use = 0;
  for (const auto& try_it : uses) {
    EXPECT_THROW(try_it(dir / "DOZEY.DTE"), FileError) << "use " << use << " of a FIFO";
    EXPECT_THROW(try_it(dir / "LOGNOW.TXT"), FileError) << "use " << use << " of a directory";
    ++use;
  }
}

TEST(HostFiles, ATemporaryThatCannotBeWrittenIsRemoved) {
  TempDir dir;
  // With a size limit of 0 the temporary can be made but no byte written to it, which takes both
  // calls into their clean-up after a failed write.
  const int status = RunUnderSizeLimit(0, [&] {
    EXPECT_THROW(dozey::CreateExclusive(dir / "DOZEY.DTX", "K\r\n"), FileError);
    EXPECT_THROW(dozey::ReplaceFile(dir / "MAIL1.DAX", "K\r\n"), FileError);
    // A failed expectation is recorded only in the process that ran it, so it is carried to the
    // parent as exit status 3.
    if (testing::Test::HasFailure()) _exit(3);
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(Names(dir), std::set<std::string>{});
}

TEST(HostFiles, ANodeKilledWhileItMakesALockLeavesNothingBehind) {
  TempDir dir;
  const pid_t node = Spawn([&] {
    // Set in the child only; the switch in the test process stays off.
    file_system_switches::killed_at_link = true;
    dozey::CreateExclusive(dir / "DOZEY.DTX", "K\r\n");
  });
  const int status = WaitFor(node, 10);
  // Makes sure that the node died at the link. Had it ended in another way, the empty directory
  // would say nothing about a kill. No clean-up can run after SIGKILL, so the content must have
  // had no name in the directory until then.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  EXPECT_EQ(Names(dir), std::set<std::string>{});
}

TEST(HostFiles, WhereLinksAreRefusedALockIsMadeByAnExclusiveCreate) {
  TempDir dir;
  file_system_switches::links_refused = true;
  const auto first = dozey::CreateExclusive(dir / "DOZEY.DTX", "K\r\n");
  const auto second = dozey::CreateExclusive(dir / "DOZEY.DTX", "x");
  const auto other = dozey::CreateExclusive(dir / "MAIL1.DAX", "K\r\n");
  // Turned off before the first ASSERT, which leaves the test at once on failure and would let the
  // refusal spill over into later tests.
  file_system_switches::links_refused = false;
  ASSERT_TRUE(first);
  // The version handed back must be that of the file now under the name, so the maker can
  // recognise its own lock later.
  EXPECT_EQ(first->version, dozey::VersionOf(dir / "DOZEY.DTX"));
  EXPECT_FALSE(first->linked) << "it had one name only";
  EXPECT_FALSE(second) << "the name was taken";
  EXPECT_TRUE(other);
  std::ifstream lock(dir / "DOZEY.DTX", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lock), {}), "K\r\n");
  EXPECT_EQ(Names(dir), (std::set<std::string>{"DOZEY.DTX", "MAIL1.DAX"}));
}

TEST(HostFiles, TemporariesLeftByDeadNodesAreRemoved) {
  TempDir dir;
  const pid_t ended = AProcessThatHasEnded();
  // Three temporaries that differ in their maker: a process that has ended, one still running (the
  // parent), and the ended number again under another host's name, where a look at this host's
  // processes proves nothing.
  const std::string left = dozey::TemporaryName(dir.slash(), ended);
  const std::string live = dozey::TemporaryName(dir.slash(), getppid());
  const std::string other_host = dir / ("DOZEYTMP." + std::to_string(ended) + ".elsewhere");
  const std::string stale_lock = dir / "LOGNOW.TXX";
  const std::string stale_lock_temporary = dir / "DOZEYTMP.4242.elsewhere";
  for (const std::string& name : {left, live, other_host, dir / "DOZEYTMP.TXT", stale_lock}) {
    std::ofstream(name) << "K\r\n";
  }
  // Made long before the others, as a lock is that stood through the whole wait.
  std::filesystem::last_write_time(stale_lock, std::filesystem::file_time_type::clock::now() -
                                                   std::chrono::minutes(1));
  // A second hard link shares the lock's inode. The name carries another host, so its maker cannot
  // be checked from here; only being the same file as the stale lock lets it be removed, while
  // `other_host` has to stay.
  ASSERT_EQ(link(stale_lock.c_str(), stale_lock_temporary.c_str()), 0);
  ASSERT_TRUE(dozey::CreateExclusive(dir / "DOZEY.DTX", "K\r\n"));
  EXPECT_TRUE(std::filesystem::exists(left)) << "a lock does not read the whole directory";
  // The version is read while the stale lock still stands, as it is what ties the lock to its
  // other name.
  dozey::RemoveLeftoverTemporaries(dir.slash(), dozey::VersionOf(stale_lock));
  EXPECT_FALSE(std::filesystem::exists(left)) << "its maker is gone";
  EXPECT_FALSE(std::filesystem::exists(stale_lock_temporary))
      << "the stale lock's other name: its maker died holding it";
  EXPECT_TRUE(std::filesystem::exists(live)) << "its maker may still be writing it";
  EXPECT_TRUE(std::filesystem::exists(other_host)) << "another host's process may be alive";
  EXPECT_TRUE(std::filesystem::exists(dir / "DOZEYTMP.TXT")) << "not a temporary's name";
  EXPECT_TRUE(std::filesystem::exists(stale_lock)) << "the lock is the taker's to replace";
}

}  // namespace
