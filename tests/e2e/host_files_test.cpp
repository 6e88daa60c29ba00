// What a visit does with the host's files when the system gets in the way: a umask, a file
// that is a FIFO, a file-size limit standing for a full disk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"

namespace {

// Leaves DOZEY.DTE out on purpose: each test decides whether it is missing, a FIFO or a file of
// old stamps.
class HostFiles : public testing::Test {
 protected:
  void SetUp() override {
    host.Write("DOZEY.CFG", "BoardName=Demo Board\r\n");
    host.Write("INFO.0", DropFile().Text());
  }

  mode_t ModeOf(const std::string& name) const {
    struct stat status {};
    // 07777 stands for a failed stat; no mode expected here equals it, so a missing file fails the
    // comparison.
    if (stat(host.File(name).c_str(), &status) != 0) return 07777;
    return status.st_mode & 07777;
  }

  bool AnyTemporary() const {
    const std::vector<std::string> names = host.Names();
    return std::any_of(names.begin(), names.end(),
                       [](const std::string& n) { return n.rfind("DOZEYTMP.", 0) == 0; });
  }

  HostDir host;
};

class Umask : public HostFiles, public testing::WithParamInterface<int> {};

// There is no DOZEY.DTE beforehand, so the door has to create it and the umask shows in its mode.
TEST_P(Umask, DecidesTheModeOfTheDayStampFile) {
  PtyProgram program = host.Door({"LOCAL"});
  program.umask = GetParam();
  PtySession door(program);
  ASSERT_TRUE(door.ReadUntil(kEntryPrompt, kScreenTimeoutMs)) << door.screen().Dump();
  door.Send("G");
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  EXPECT_EQ(host.DayStamp(2), TodayNumber());
  // Mask 002 leaves 0664 and mask 077 leaves 0600.
  EXPECT_EQ(ModeOf("DOZEY.DTE"), 0666 & ~static_cast<mode_t>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Masks, Umask, testing::Values(002, 077), [](const auto& info) {
  return std::string(info.param == 002 ? "Umask002" : "Umask077");
});

TEST_F(HostFiles, ADayStampFileThatIsAFifoEndsTheVisitAtOnce) {
  // Nobody opens the other end, so an ordinary blocking open would hang the door until the
  // time-out, which ExpectCleanExit reports.
  ASSERT_EQ(mkfifo(host.File("DOZEY.DTE").c_str(), 0666), 0);
  PtySession door(host.Door({"LOCAL"}));
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  EXPECT_EQ(door.output().find("You wander aimlessly"), std::string::npos);
  struct stat status {};
  ASSERT_EQ(stat(host.File("DOZEY.DTE").c_str(), &status), 0);
  // stat does not open the file, so the test cannot block here. The FIFO must still be there, not
  // replaced by a regular file.
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  EXPECT_TRUE(host.LockFiles().empty()) << "the lock is given back";
}

TEST_F(HostFiles, NoRoomForALockFileLeavesNoTemporary) {
  host.WriteDayStamps(500, kInstallStamp);
  PtyProgram program = host.Door({"LOCAL"});
  // With a limit of 0 files can still be created but take no bytes, hence the empty DEBUG.MUL
  // below. The stamps were written by the test itself, outside this limit.
  program.file_size_limit = 0;
  PtySession door(program);
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  // The error log of the working directory (the host's here) has no room for its line either.
  const std::vector<std::string> files{"DEBUG.MUL", "DOZEY.CFG", "DOZEY.DTE", "INFO.0", "dozey"};
  // The exact list also proves that no lock file or temporary was left behind.
  EXPECT_EQ(host.Names(), files);
  EXPECT_EQ(host.Read("DEBUG.MUL"), "");
  EXPECT_EQ(host.DayStamp(2), kInstallStamp);
}

TEST_F(HostFiles, AnAnnouncementTheDiskRefusesLeavesTheNewsAsItWas) {
  host.WriteDayStamps(500, kInstallStamp);
  const std::string news = "old news\r\n";
  host.Write("LOGNOW.TXT", news);
  PtyProgram program = host.Door({"LOCAL"});
  // The news is 10 bytes long, so the limit is 26 and an addition breaks off after 16 bytes.
  program.file_size_limit = static_cast<long>(news.size()) + 16;  // part of the first line
  PtySession door(program);
  ASSERT_TRUE(door.ReadUntil(kEntryPrompt, kScreenTimeoutMs)) << door.screen().Dump();
  door.Send("E");
  ASSERT_TRUE(door.ReadUntil(kSquarePrompt, kScreenTimeoutMs)) << door.screen().Dump();
  door.Send("M");
  ASSERT_TRUE(door.ReadUntil("Make announcement (Y/N)?", kScreenTimeoutMs)) << door.screen().Dump();
  door.Send("Y");
  ASSERT_TRUE(door.ReadUntil("Enter message now", kScreenTimeoutMs)) << door.screen().Dump();
  door.Send("Hello all\r");
  // The pause keeps the message line apart from the empty line sent next.
  door.ReadFor(200);
  door.Send("\r");
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  // Compared byte for byte, so even a partly added line would fail.
  EXPECT_EQ(host.Read("LOGNOW.TXT"), news);
  EXPECT_TRUE(host.LockFiles().empty());
  EXPECT_FALSE(AnyTemporary());
  EXPECT_EQ(host.DayStamp(2), kInstallStamp) << "the run ended through the error trap";
}

}  // namespace
