// The host directory is the directory of the path the door was started by: a sysop may keep
// one binary and a symlink to it in each WYRM directory.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"
#include "e2e/under_emulator.h"

namespace fs = std::filesystem;

namespace {

// The shared binary lives in one directory; WYRM's directory holds only a symlink to it.
class ProgramDir : public testing::Test {
 protected:
  void SetUp() override {
    fs::remove(wyrm.File("dozey"));
    fs::create_symlink(shared.File("dozey"), wyrm.File("dozey"));
    wyrm.Write("INFO.0", DropFile().Text());
    wyrm.WriteDayStamps(2, kInstallStamp);
  }

  // A visit that gets out at the entry dream and so stamps the day where the door lives.
  void VisitAndGetOut(const PtyProgram& program, const char* prompt) {
    PtySession door(program);
    ASSERT_TRUE(door.ReadUntil(prompt, kScreenTimeoutMs)) << door.screen().Dump();
    door.Send("G");
    ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  }

  HostDir shared;
  HostDir wyrm;
};

TEST_F(ProgramDir, StartedThroughASymlinkByItsFullPathItIsTheSymlinksDirectory) {
  VisitAndGetOut(wyrm.Door({"LOCAL"}, shared.path()), kEntryPrompt);
  EXPECT_EQ(wyrm.DayStamp(2), TodayNumber());
  EXPECT_EQ(shared.Names(), std::vector<std::string>{"dozey"});
}

TEST_F(ProgramDir, InstallListsTheSymlinkAndUninstallErasesItNotTheSharedBinary) {
  SKIP_UNDER_EMULATOR(kStartedByAShell);
  const auto run = [&](const std::string& command) {
    PtyProgram program = wyrm.Door({"-c", command}, shared.path());
    program.path = "/bin/sh";
    PtySession door(program);
    ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  };
  run("printf 'Y' | " + wyrm.File("dozey") + " INSTALL");
  EXPECT_EQ(wyrm.Read("3RDPARTY.DAT"), ";Saga of the Grey Wyrm 3rd party data file\r\n" +
                                           wyrm.File("dozey") +
                                           " *\r\n`0D`2ozey, `0D`2ozey, `0D`2ozey!\r\n");
  run("printf 'Y\\nY\\n' | " + wyrm.File("dozey") + " UNINSTALL");
  EXPECT_EQ(wyrm.Read("3RDPARTY.DAT"), ";Saga of the Grey Wyrm 3rd party data file\r\n");
  EXPECT_FALSE(fs::exists(fs::symlink_status(wyrm.File("dozey")))) << "the symlink is erased";
  EXPECT_EQ(shared.Names(), std::vector<std::string>{"dozey"}) << "the shared binary stays";
}

TEST_F(ProgramDir, ARelativePathIsTakenFromTheWorkingDirectory) {
  PtyProgram program = wyrm.Door({"LOCAL"});
  program.path = "./dozey";
  VisitAndGetOut(program, kEntryPrompt);
  EXPECT_EQ(wyrm.DayStamp(2), TodayNumber());
  EXPECT_FALSE(shared.Exists("DOZEY.DTE"));
}

TEST_F(ProgramDir, StartedByBareNameItIsTheProgramsRealDirectory) {
  SKIP_UNDER_EMULATOR(kStartedByAShell);
  DropFile bob;
  bob.first_name = "bob";
  shared.Write("INFO.0", bob.Text());
  PtyProgram program = wyrm.Door({"-c", "PATH=" + wyrm.path() + " exec dozey LOCAL"});
  program.path = "/bin/sh";
  VisitAndGetOut(program, "Whatever do you do, Bob");
  EXPECT_EQ(shared.DayStamp(2), TodayNumber());
  EXPECT_EQ(wyrm.DayStamp(2), kInstallStamp);
}

}  // namespace
