// WYRM's directory shared by the board's accounts through a group, sticky as a careful sysop
// sets it: a neighbour of the group plants links at WYRM's files and the door's, and neither a
// visit run as the node's account nor INSTALL run as root writes anything outside through
// them. The sysop's own link, to mail kept on another disk, still takes the credits.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"
#include "support/board_accounts.h"
#include "support/platform_test_kit.h"

namespace {

namespace fs = std::filesystem;

const std::string kProfile = "PATH=$HOME/bin:$PATH\n";
const std::string kSentHome =
    "Ann Lee has transfered 500 gold to your account.\r\n"
    "`b500\r\n";

// The board around WYRM's directory: the node's home with its start-up file, root's secret
// (a stand-in for /etc/shadow) and a directory of the sysop's on another disk.
class SharedWyrm : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = WhyNoAccounts(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(chmod(around_.path().c_str(), 0755), 0);
    for (const char* dir : {"home", "disk2", "etc"}) fs::create_directory(around_ / dir);
    ASSERT_EQ(chown((around_ / "home").c_str(), kNode, kNode), 0);
    ASSERT_EQ(chown((around_ / "disk2").c_str(), kSysop, kBoardGroup), 0);
    ASSERT_EQ(chmod((around_ / "disk2").c_str(), 02775), 0);
    PutOwnedFile(Home(".profile"), kProfile, kNode, 0644);
    PutOwnedFile(Secret(), std::string(3000, 's'), kRoot, 0600);

    host_.Write("DOZEY.CFG", "BoardName=Grey\x1b[2J\x1b[?1049h Tower\r\n");
    host_.WriteDayStamps(500, kInstallStamp);
    PutOwnedFile(host_.File("DOZEY.DTE"), host_.Read("DOZEY.DTE"), kSysop, 0664);
    DropFile drop;
    drop.com_port = "1";
    drop.speed = "57600";
    drop.driver = "FOSSIL";
    host_.Write("INFO.1", drop.Text());
    MakeSharedDirectory(host_.path());
  }

  std::string Home(const std::string& name) const { return around_ / ("home/" + name); }
  std::string Disk2(const std::string& name) const { return around_ / ("disk2/" + name); }
  std::string Secret() const { return around_ / "etc/shadow"; }

  // Nothing outside WYRM's directory was written or made.
  void ExpectNothingOutsideTouched() const {
    EXPECT_EQ(ReadOutside(Home(".profile")), kProfile);
    EXPECT_EQ(ReadOutside(Secret()), std::string(3000, 's'));
    EXPECT_EQ(std::distance(fs::directory_iterator(around_ / "home"), fs::directory_iterator()), 1);
  }

  static std::string ReadOutside(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // A visit on node 1 as the node's account, the gold sent home and out; what reached the
  // caller.
  std::string VisitAsTheNode(const std::string& working_dir = "") {
    PtyProgram program = host_.Door({"1"}, working_dir);
    program.uid = static_cast<int>(kNode);
    program.gid = static_cast<int>(kBoardGroup);
    PtySession door(program);
    const std::pair<const char*, const char*> steps[] = {
        {"", kEntryPrompt},
        {"E", kSquarePrompt},
        {"Y", "Saga Of The Grey Wyrm - Bank"},
        {"D", "AMOUNT:"},
        {"1\r", "Press a key, Ann"},
        {" ", kSquarePrompt},
        {"Y", "Saga Of The Grey Wyrm - Bank"},
        {"T", "AMOUNT:"},
        {"1\r", "And who would you like to send this to?"},
        {"grey knight\r", "Press a key, Ann"},
        {" ", kSquarePrompt},
        {"Q", kFarewell},
    };
    for (const auto& [keys, until] : steps) {
      door.Send(keys);
      EXPECT_TRUE(door.ReadUntil(until, kScreenTimeoutMs)) << keys << door.screen().Dump();
    }
    ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
    return door.output();
  }

  TempDir around_;
  HostDir host_;
};

// The player's mail file under either of its spellings: the credit is refused, the error trap
// ends the visit with the claim put back, and DEBUG.MUL names the link and its owner.
TEST_F(SharedWyrm, ANeighboursLinkAtTheMailFileTakesNoCredit) {
  for (const char* name : {"MAIL1.DAT", "mail1.dat"}) {
    PlantLink(kNeighbour, Home(".profile"), host_.File(name));
    VisitAsTheNode();
    ExpectNothingOutsideTouched();
    EXPECT_EQ(host_.DayStamp(2), kInstallStamp) << name << ": the claim is put back";
    EXPECT_TRUE(host_.LockFiles().empty());
    const std::string log = host_.Read("DEBUG.MUL");
    EXPECT_NE(log.find("refused the link " + host_.File(name) + ": it belongs to user 61003"),
              std::string::npos)
        << log;
    fs::remove(host_.File(name));
    fs::remove(host_.File("DEBUG.MUL"));
  }
}

// The sysop keeps the mail on another disk by a link of the sysop's own: the visit credits
// through it. The board's name reaches the caller without its control bytes.
TEST_F(SharedWyrm, TheSysopsLinkToMailOnAnotherDiskTakesTheCredits) {
  PlantLink(kSysop, Disk2("MAIL1.DAT"), host_.File("MAIL1.DAT"));
  const std::string caller = VisitAsTheNode();
  EXPECT_EQ(ReadOutside(Disk2("MAIL1.DAT")), kSentHome);
  EXPECT_EQ(host_.DayStamp(2), TodayNumber());
  EXPECT_TRUE(fs::is_symlink(host_.File("MAIL1.DAT")));
  EXPECT_NE(caller.find(std::string(kFarewell) + "Grey[2J[?1049h Tower"), std::string::npos)
      << caller;
  EXPECT_EQ(caller.find("\x1b[?1049h"), std::string::npos);
}

// The log of visits at a neighbour's link, or under a directory that is one: the visit
// credits as ever, and the log is skipped.
TEST_F(SharedWyrm, TheLogOfVisitsIsNotWrittenThroughANeighboursLink) {
  for (const char* setting : {"DOZEY.LOG", "logs/dozey.log"}) {
    host_.Write("DOZEY.CFG", std::string("LogFile=") + setting + "\r\n");
    PlantLink(kNeighbour, Home(".profile"), host_.File("DOZEY.LOG"));
    PlantLink(kNeighbour, around_ / "home", host_.File("logs"));
    VisitAsTheNode();
    ExpectNothingOutsideTouched();
    EXPECT_EQ(host_.Read("MAIL1.DAT"), kSentHome) << setting;
    for (const char* name : {"DOZEY.LOG", "logs", "MAIL1.DAT"}) fs::remove(host_.File(name));
    host_.WriteDayStamps(500, kInstallStamp);
    PutOwnedFile(host_.File("DOZEY.DTE"), host_.Read("DOZEY.DTE"), kSysop, 0664);
  }
}

// The board runs its doors from a directory of its own, shared the same way, where the
// neighbour planted DEBUG.MUL: the error's line goes to WYRM's DEBUG.MUL instead.
TEST_F(SharedWyrm, DebugMulIsNotWrittenThroughANeighboursLink) {
  const std::string doors = around_ / "doors";
  fs::create_directory(doors);
  MakeSharedDirectory(doors);
  PlantLink(kNeighbour, Home(".profile"), doors + "/DEBUG.MUL");
  fs::remove(host_.File("INFO.1"));  // the visit ends in the error trap at once
  PtyProgram program = host_.Door({"1"}, doors);
  program.uid = static_cast<int>(kNode);
  program.gid = static_cast<int>(kBoardGroup);
  PtySession door(program);
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  ExpectNothingOutsideTouched();
  EXPECT_NE(host_.Read("DEBUG.MUL").find("INFO.1"), std::string::npos) << host_.Read("DEBUG.MUL");
}

// INSTALL run as root, with the neighbour's link (or hard link, to a file the neighbour may
// write) at each file it writes: it fails and says so before it writes anything through it.
TEST_F(SharedWyrm, InstallAsRootWritesThroughNoNeighboursLink) {
  struct Case {
    const char* name;
    bool hard;
    const char* refusal;
  };
  const std::string strangers = around_ / "etc/records";
  for (const Case& c : {Case{"DOZEY.DTE", false, "refused the link "},
                        Case{"3RDPARTY.DAT", false, "refused the link "},
                        Case{"LOGNOW.TXT", false, "refused the link "},
                        Case{"DarkBar.TXT", false, "refused the link "},
                        Case{"DOZEY.DTE", true, "refused to write "}}) {
    host_.Write("3RDPARTY.DAT", ";Saga of the Grey Wyrm 3rd party data file\r\n");
    const std::string at = host_.File(c.name);
    fs::remove(at);
    if (c.hard) {
      PutOwnedFile(strangers, "1234", kStranger, 0666);
      ASSERT_EQ(RunAs(kNeighbour,
                      [&] {
                        if (link(strangers.c_str(), at.c_str()) != 0) throw std::runtime_error("");
                      }),
                "");
    } else {
      fs::remove(at);
      PlantLink(kNeighbour, Secret(), at);
    }
    PtySession install(host_.Door({"INSTALL"}));
    install.Send("Y");
    const ExitStatus status = install.WaitForExit(kExitTimeoutMs);
    EXPECT_TRUE(status.exited && status.code == 1) << c.name << install.screen().Dump();
    EXPECT_NE(install.output().find(std::string("INSTALL failed: ") + c.refusal + at),
              std::string::npos)
        << install.screen().Dump();
    ExpectNothingOutsideTouched();
    if (c.hard) EXPECT_EQ(ReadOutside(strangers), "1234");
    for (const std::string& name : host_.Names()) {
      if (name != "dozey" && name != "INFO.1" && name != "DOZEY.CFG") fs::remove(host_.File(name));
    }
  }
}

// UNINSTALL run as root, asked to erase the day stamps where the neighbour planted a link:
// it fails and says so, and what the link names stays.
TEST_F(SharedWyrm, UninstallAsRootErasesNothingThroughANeighboursLink) {
  PtySession install(host_.Door({"INSTALL"}));
  install.Send("Y");
  ExpectCleanExit(install.WaitForExit(kExitTimeoutMs));
  fs::remove(host_.File("DOZEY.DTE"));
  PlantLink(kNeighbour, Secret(), host_.File("DOZEY.DTE"));
  PtySession uninstall(host_.Door({"UNINSTALL"}));
  uninstall.Send("Y");
  ASSERT_TRUE(uninstall.ReadUntil("Erase dozey files?", kScreenTimeoutMs))
      << uninstall.screen().Dump();
  uninstall.Send("Y\r");
  const ExitStatus status = uninstall.WaitForExit(kExitTimeoutMs);
  EXPECT_TRUE(status.exited && status.code == 1) << uninstall.screen().Dump();
  EXPECT_NE(uninstall.output().find("UNINSTALL failed: refused the link " +
                                    host_.File("DOZEY.DTE")),
            std::string::npos)
      << uninstall.screen().Dump();
  ExpectNothingOutsideTouched();
  EXPECT_TRUE(fs::is_symlink(host_.File("DOZEY.DTE")));
}

// A DOZEY.CFG of two gigabytes: the door reads 64 KiB of it and says so in DEBUG.MUL.
TEST_F(SharedWyrm, AHugeSettingsFileIsReadUpToItsBound) {
  ASSERT_EQ(truncate(host_.File("DOZEY.CFG").c_str(), 2LL << 30), 0);
  PtySession usage(host_.Door({}));
  ExpectCleanExit(usage.WaitForExit(kExitTimeoutMs));
  EXPECT_NE(host_.Read("DEBUG.MUL").find(host_.File("DOZEY.CFG") +
                                         " is longer than 65536 bytes: only its first"),
            std::string::npos)
      << host_.Read("DEBUG.MUL");
}

}  // namespace
