// Host files in a directory the board's accounts share through a group: links planted by a
// neighbour are never followed, by the node nor by root, while the sysop's own links are;
// a file with another name somewhere is written by its owner only.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/files/file_errors.h"
#include "platform/files/file_ops.h"
#include "platform/files/replace_file.h"
#include "platform/files/record_file.h"
#include "support/board_accounts.h"
#include "support/platform_test_kit.h"

namespace {

namespace fs = std::filesystem;

const std::string kProfile = "PATH=$HOME/bin:$PATH\n";

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The board's layout: WYRM's shared directory, the node account's home with its start-up
// file, and a directory of the sysop's on another disk.
class SharedBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = WhyNoAccounts(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(chmod(base_.path().c_str(), 0755), 0);
    for (const char* dir : {"wyrm", "home", "disk2"}) fs::create_directory(base_ / dir);
    MakeSharedDirectory(base_ / "wyrm");
    ASSERT_EQ(chown((base_ / "home").c_str(), kNode, kNode), 0);
    ASSERT_EQ(chown((base_ / "disk2").c_str(), kSysop, kBoardGroup), 0);
    ASSERT_EQ(chmod((base_ / "disk2").c_str(), 02775), 0);
    PutOwnedFile(Home(".profile"), kProfile, kNode, 0644);
  }

  std::string Wyrm(const std::string& name) const { return base_ / ("wyrm/" + name); }
  std::string Home(const std::string& name) const { return base_ / ("home/" + name); }
  std::string Disk2(const std::string& name) const { return base_ / ("disk2/" + name); }

  TempDir base_;
};

// What a node or a set-up does to one host file.
struct Operation {
  const char* what;
  const char* name;
  std::function<void(const std::string& path)> run;
};

const Operation kOperations[] = {
    {"a credit appended", "MAIL1.DAT",
     [](const std::string& p) { dozey::AppendToFile(p, "`b500\r\n"); }},
    {"a credit to a lower-case name", "mail1.dat",
     [](const std::string& p) { dozey::AppendToFile(p, "`b500\r\n"); }},
    {"a day stamp under the claim", "DOZEY.DTE",
     [](const std::string& p) {
       dozey::RecordFile file(p);
       file.Write(2, 46000);
       file.SyncAndClose();
     }},
    {"the install's stamps", "DOZEY.DTE",
     [](const std::string& p) { dozey::WriteRecord32(p, 1, 34700); }},
    {"the module list rewritten", "3RDPARTY.DAT",
     [](const std::string& p) { dozey::RewriteFile(p, ";list\r\n"); }},
    {"the settings read", "DOZEY.CFG", [](const std::string& p) { dozey::ReadFileStart(p, 100); }},
    {"the news looked at", "LOGNOW.TXT", [](const std::string& p) { dozey::StatFile(p); }},
};

TEST_F(SharedBoard, ANeighboursLinkIsRefusedToTheNodeAndToRoot) {
  for (const Operation& op : kOperations) {
    for (const uid_t runner : {kNode, kRoot}) {
      // One link to the node's start-up file, one to a file that is not there yet.
      for (const std::string& target : {Home(".profile"), Home(".bash_login")}) {
        const std::string at = Wyrm(op.name);
        PlantLink(kNeighbour, target, at);
        const std::string said = RunAs(runner, [&] { op.run(at); });
        EXPECT_NE(said.find("refused the link " + at), std::string::npos)
            << op.what << " as " << runner << ": " << said;
        EXPECT_NE(said.find("user 61003"), std::string::npos) << said;
        EXPECT_EQ(Contents(Home(".profile")), kProfile) << op.what << " as " << runner;
        EXPECT_FALSE(fs::exists(Home(".bash_login"))) << op.what << " as " << runner;
        EXPECT_TRUE(fs::is_symlink(at)) << "the neighbour's link is left alone";
        fs::remove(at);
      }
    }
  }
}

// The sysop keeps the mail and the stamps on another disk; the node links a file of its own.
TEST_F(SharedBoard, TheSysopsLinksAndTheNodesOwnAreFollowed) {
  for (const Operation& op : kOperations) {
    for (const uid_t maker : {kSysop, kNode}) {
      const std::string at = Wyrm(op.name);
      const std::string target = Disk2(op.name);
      PutOwnedFile(target, ";list\r\n", kSysop, 0664);
      PlantLink(maker, target, at);
      EXPECT_EQ(RunAs(kNode, [&] { op.run(at); }), "") << op.what << " through " << maker;
      EXPECT_TRUE(fs::is_symlink(at)) << op.what;
      fs::remove(at);
      fs::remove(target);
    }
  }
  // A link to a file not there yet makes it where the link points, on the other disk.
  PlantLink(kSysop, Disk2("MAIL2.DAT"), Wyrm("MAIL2.DAT"));
  EXPECT_EQ(RunAs(kNode, [&] { dozey::AppendToFile(Wyrm("MAIL2.DAT"), "`b5\r\n"); }), "");
  EXPECT_EQ(Contents(Disk2("MAIL2.DAT")), "`b5\r\n");
  // A chain of the sysop's links, the last a relative one.
  PlantLink(kSysop, "MAIL3.DAT", Disk2("MAIL3.LNK"));
  PlantLink(kSysop, Disk2("MAIL3.LNK"), Wyrm("MAIL3.DAT"));
  EXPECT_EQ(RunAs(kNode, [&] { dozey::AppendToFile(Wyrm("MAIL3.DAT"), "`b7\r\n"); }), "");
  EXPECT_EQ(Contents(Disk2("MAIL3.DAT")), "`b7\r\n");
}

// The neighbour's link at the end of the sysop's chain, or in place of a directory on the way.
TEST_F(SharedBoard, ANeighboursLinkAnywhereOnTheWayIsRefused) {
  PlantLink(kNeighbour, Home(".profile"), Disk2("MAIL1.DAT"));
  PlantLink(kSysop, Disk2("MAIL1.DAT"), Wyrm("MAIL1.DAT"));
  const std::string chained = RunAs(kNode, [&] { dozey::AppendToFile(Wyrm("MAIL1.DAT"), "x"); });
  EXPECT_NE(chained.find("refused the link " + Disk2("MAIL1.DAT")), std::string::npos) << chained;

  PlantLink(kNeighbour, base_ / "home", Wyrm("logs"));
  const std::string through =
      RunAs(kNode, [&] { dozey::AppendToFile(Wyrm("logs/.profile"), "x"); });
  EXPECT_NE(through.find("refused the link " + Wyrm("logs")), std::string::npos) << through;
  EXPECT_EQ(Contents(Home(".profile")), kProfile);
}

// In a directory without the sticky bit the neighbour may swap the name back and forth, from
// a file of the neighbour's own to a link, as fast as it goes: whichever the node's open
// meets, it never writes through the link.
TEST_F(SharedBoard, ANameSwappedToALinkWhileItIsOpenedIsNeverFollowed) {
  ASSERT_EQ(chmod(Wyrm("").c_str(), 02775), 0);
  const std::string at = Wyrm("MAIL1.DAT");
  const pid_t swapper = fork();
  ASSERT_GE(swapper, 0);
  if (swapper == 0) {
    if (setgroups(0, nullptr) != 0 || setresgid(kBoardGroup, kBoardGroup, kBoardGroup) != 0 ||
        setresuid(kNeighbour, kNeighbour, kNeighbour) != 0) {
      _exit(1);
    }
    const std::string link_name = Wyrm("L.TMP");
    const std::string file_name = Wyrm("F.TMP");
    alarm(60);
    for (;;) {
      if (symlink(Home(".profile").c_str(), link_name.c_str()) == 0) {
        rename(link_name.c_str(), at.c_str());
      }
      close(open(file_name.c_str(), O_WRONLY | O_CREAT, 0644));
      rename(file_name.c_str(), at.c_str());
    }
  }
  const std::string said = RunAs(kNode, [&] {
    for (int open = 0; open < 20000; ++open) {
      try {
        dozey::AppendToFile(at, "x");
      } catch (const dozey::FileError&) {
      }
    }
  });
  kill(swapper, SIGKILL);
  waitpid(swapper, nullptr, 0);
  EXPECT_EQ(said, "");
  EXPECT_EQ(Contents(Home(".profile")), kProfile);
}

// An append that failed after its file was closed cuts the file back by its name: a link the
// neighbour put there meanwhile cuts nothing elsewhere.
TEST_F(SharedBoard, ACutBackAfterTheCloseIsNotMadeThroughANeighboursLink) {
  const std::string at = Wyrm("LOGNOW.TXT");
  dozey::AppendFile news(at);
  news.Append("a line\r\n");
  news.Close();
  fs::remove(at);
  PlantLink(kNeighbour, Home(".profile"), at);
  EXPECT_FALSE(news.CutBackTo(0));
  EXPECT_EQ(Contents(Home(".profile")), kProfile);
}

// A stranger's file the neighbour may read and write, linked into WYRM's directory under the
// name of the day stamps: the kernel lets the neighbour make that link, the door does not
// write through it. A file of the node's own with two names, as a lock made by a link has
// for a moment, is written as any other.
TEST_F(SharedBoard, AFileWithAnotherNameIsWrittenOnlyByItsOwner) {
  fs::create_directory(base_ / "stranger");
  ASSERT_EQ(chmod((base_ / "stranger").c_str(), 0755), 0);
  const std::string strangers = base_ / "stranger/records";
  PutOwnedFile(strangers, "1234", kStranger, 0666);
  const std::string linked = RunAs(kNeighbour, [&] {
    if (link(strangers.c_str(), Wyrm("DOZEY.DTE").c_str()) != 0) throw std::runtime_error("link");
  });
  ASSERT_EQ(linked, "");
  for (const uid_t runner : {kNode, kRoot}) {
    const std::string said = RunAs(runner, [&] { dozey::WriteRecord32(Wyrm("DOZEY.DTE"), 1, 9); });
    EXPECT_NE(said.find("refused to write " + Wyrm("DOZEY.DTE") + ": it has 2 names"),
              std::string::npos)
        << said;
    EXPECT_EQ(RunAs(runner, [&] { dozey::ReadRecord32(Wyrm("DOZEY.DTE"), 1); }), "")
        << "read as it is";
  }
  EXPECT_EQ(Contents(strangers), "1234");

  EXPECT_EQ(RunAs(kNode,
                  [&] {
                    dozey::AppendToFile(Wyrm("LOGNOW.TXT"), "a\r\n");
                    if (link(Wyrm("LOGNOW.TXT").c_str(), Wyrm("LOGNOW.TMP").c_str()) != 0) {
                      throw std::runtime_error("link");
                    }
                    dozey::AppendToFile(Wyrm("LOGNOW.TXT"), "b\r\n");
                  }),
            "");
  EXPECT_EQ(Contents(Wyrm("LOGNOW.TXT")), "a\r\nb\r\n");
}

}  // namespace
