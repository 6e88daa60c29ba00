// `dozey --check <node>`: what a visit on that node would find, one line an item, the exit
// status 0 only when a visit would work, and nothing left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"
#include "e2e/under_emulator.h"

namespace {

// WYRM's module list naming the door in `host`, and maybe another copy of it.
void Install(const HostDir& host, const std::string& other = "") {
  std::string list = ";Saga of the Grey Wyrm 3rd party data file\r\n" + host.File("dozey") +
                     " *\r\n`0D`2ozey, `0D`2ozey, `0D`2ozey!\r\n";
  if (!other.empty()) list += other + " *\r\n`0D`2ozey, `0D`2ozey, `0D`2ozey!\r\n";
  host.Write("3RDPARTY.DAT", list);
  host.WriteDayStamps(500, kInstallStamp);
}

// The lines the check printed, without their line ends and the terminal's colour and mode
// sequences.
std::vector<std::string> Lines(const std::string& bytes) {
  static const std::regex sequence("\x1b\\[[0-9;?]*[A-Za-z]");
  const std::string output = std::regex_replace(bytes, sequence, "");
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < output.size();) {
    std::size_t end = output.find('\n', at);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(at, end - at);
    // The CR goes first, so that a line holding nothing else counts as empty.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// What one run of the check gave: how it ended and what it printed.
struct Checked {
  ExitStatus status;
  std::vector<std::string> lines;
};

// Runs the check in a terminal session and waits for its end. A uid is passed only where the check
// is to run as another account, and the group then gets the same number.
Checked Check(const HostDir& host, const std::string& node, int uid = -1) {
  PtyProgram program = host.Door({"--check", node});
  program.uid = uid;
  program.gid = uid;
  PtySession door(program);
  Checked checked{door.WaitForExit(kExitTimeoutMs), {}};
  // The lines are taken after the wait, not before it, so that they hold everything the check
  // printed.
  checked.lines = Lines(door.output());
  return checked;
}

// The line about `item`, or "" when none names it.
std::string LineAbout(const Checked& checked, const std::string& item) {
  for (const std::string& line : checked.lines) {
    if (line.find(item) != std::string::npos) return line;
  }
  return "";
}

std::string Dump(const Checked& checked) {
  std::string all;
  for (const std::string& line : checked.lines) all += line + "\n";
  return all;
}

TEST(NodeCheck, AReadyNodeIsAllWellAndNothingIsLeftBehind) {
  HostDir host;
  Install(host);
  host.Write("INFO.3", DropFile().Text());
  host.Write("MAIL1.DAT", "");
  // The names are taken after the last file is set up, so any difference later on comes from the
  // check itself.
  const auto before = host.Names();
  const Checked checked = Check(host, "3");
  ExpectCleanExit(checked.status);
  EXPECT_EQ(host.Names(), before) << "no scratch file, lock, log or DEBUG.MUL stays";
  EXPECT_EQ(host.Read("INFO.3"), DropFile().Text());

  EXPECT_EQ(LineAbout(checked, "INFO.3"),
            "OK     INFO.3: player 1 Grey Knight (ann lee), 30 minutes, local, on the sysop's "
            "console, ANSI")
      << Dump(checked);
  EXPECT_EQ(LineAbout(checked, "WYRM's directory"),
            "OK     WYRM's directory " + host.path() +
                "/: new files and locks can be made, written and removed");
  EXPECT_EQ(LineAbout(checked, "MAIL1.DAT"), "OK     MAIL1.DAT: can be written");
  EXPECT_EQ(LineAbout(checked, "Locks"), "OK     Locks: none standing");
  EXPECT_EQ(LineAbout(checked, "3RDPARTY.DAT"),
            "OK     3RDPARTY.DAT: lists " + host.File("dozey") + " *");
  EXPECT_EQ(LineAbout(checked, "Disk ").rfind("OK     Disk ", 0), 0u) << Dump(checked);
  // No DOZEY.CFG was written in this test, so this is the name used when none is set.
  EXPECT_NE(LineAbout(checked, "DOZEY.CFG").find("BoardName=the BBS"), std::string::npos);
  // The tests above look at single lines; this one also catches a NOTE or WRONG about something
  // they do not name. The three marks are padded to the same seven columns.
  for (const std::string& line : checked.lines) {
    EXPECT_TRUE(line.rfind("OK     ", 0) == 0) << line;
  }
}

// One thing wrong or worth knowing, and the line and status it gives.
struct Finding {
  const char* name;
  // Runs on a node that is otherwise ready, so it needs to change only the one thing.
  std::function<void(const HostDir&)> set_up;
  const char* item;      // what the line is about
  const char* begins;    // how it begins
  // An empty text is found in any line, so "" means that the beginning says enough.
  const char* says;      // a part of what it says
  // The cases pair 1 with WRONG and 0 with NOTE and OK: a note alone does not make a node unfit.
  int status;
};

// GoogleTest finds this through Finding's namespace and prints the case by its name; otherwise it
// would fall back to dumping the bytes of the struct.
void PrintTo(const Finding& finding, std::ostream* out) { *out << finding.name; }

class NodeCheckFindings : public testing::TestWithParam<Finding> {};

TEST_P(NodeCheckFindings, SayWhatIsWrongAndHowToMendIt) {
  HostDir host;
  Install(host);
  host.Write("INFO.3", DropFile().Text());
  // The change comes after the ready files are written, since several cases remove or overwrite
  // one of them, and before the names are listed.
  GetParam().set_up(host);
  const auto before = host.Names();
  const Checked checked = Check(host, "3");
  // An exit code means something only if the program ended by itself and was not stopped by a
  // signal.
  EXPECT_TRUE(checked.status.exited) << Dump(checked);
  EXPECT_EQ(checked.status.code, GetParam().status) << Dump(checked);
  const std::string line = LineAbout(checked, GetParam().item);
  EXPECT_EQ(line.rfind(GetParam().begins, 0), 0u) << Dump(checked);
  EXPECT_NE(line.find(GetParam().says), std::string::npos) << line;
  // This holds for the standing locks too: the check reports them and leaves them where they are.
  EXPECT_EQ(host.Names(), before);
}

// A lock file at `name`, left there `seconds_ago`.
void LeaveLock(const HostDir& host, const std::string& name, long seconds_ago) {
  host.Write(name, "K\r\n");
  const timespec made{time(nullptr) - seconds_ago, 0};
  const timespec times[2] = {made, made};
  utimensat(AT_FDCWD, host.File(name).c_str(), times, 0);
}

// Port 1 makes the check look at COM1, which each case then points at a path of its own through
// DOZEY.CFG.
DropFile OnASerialLine() {
  DropFile drop;
  drop.com_port = "1";
  drop.speed = "2400";
  return drop;
}

// Each case changes one thing on a ready node and names the line that should tell of it. The names
// become part of the test names, so they must differ from one another and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Items, NodeCheckFindings,
    testing::Values(
        Finding{"NoDropFileYet", [](const HostDir& host) { unlink(host.File("INFO.3").c_str()); },
                "INFO.3", "NOTE   INFO.3: none now; WYRM writes it in ", "", 0},
        Finding{"EmptyDropFileIsKept", [](const HostDir& host) { host.Write("INFO.3", ""); },
                "INFO.3", "WRONG  INFO.3: empty", "Mend: let WYRM write it whole", 1},
        Finding{"BadDropFile",
                [](const HostDir& host) { host.Write("INFO.3", "1\r\n3\r\n"); }, "INFO.3",
                "WRONG  INFO.3: bad drop file ", "item 3 is missing. Mend:", 1},
        Finding{"SerialLineThatCannotBeOpened",
                [](const HostDir& host) {
                  host.Write("INFO.3", OnASerialLine().Text());
                  // The path lies in the scratch directory, where no such file was made, so
                  // opening it fails with the system's "No such file or directory" that the line
                  // has to pass on.
                  host.Write("DOZEY.CFG", "COM1=" + host.File("no-such-device") + "\r\n");
                },
                "COM1 /", "WRONG  COM1 ", "No such file or directory. Mend: add the board's", 1},
        Finding{"SerialLineThatCanBeOpened",
                [](const HostDir& host) {
                  host.Write("INFO.3", OnASerialLine().Text());
                  // /dev/null stands in for a serial device because any account may normally open
                  // it for reading and writing.
                  host.Write("DOZEY.CFG", "COM1=/dev/null\r\n");
                },
                "COM1 /", "OK     COM1 /dev/null: this account may read and write it", "", 0},
        Finding{"NoSerialSpeed",
                [](const HostDir& host) {
                  DropFile drop = OnASerialLine();
                  // The device itself can be opened here, so only the speed is wrong: 14400 lies
                  // between the standard terminal rates 9600 and 19200 and is neither.
                  drop.speed = "14400";
                  host.Write("INFO.3", drop.Text());
                  host.Write("DOZEY.CFG", "COM1=/dev/null\r\n");
                },
                "COM1 speed", "WRONG  COM1 speed: 14400 is no serial speed ",
                "\"Invalid Baudrate Error!\". Mend: ", 1},
        Finding{"NotInstalled", [](const HostDir& host) { host.Write("3RDPARTY.DAT", ""); },
                "3RDPARTY.DAT", "WRONG  3RDPARTY.DAT: does not list ", " INSTALL", 1},
        Finding{"AnotherCopyListed",
                [](const HostDir& host) { Install(host, "/elsewhere/DOZEY"); }, "also lists",
                "NOTE   3RDPARTY.DAT: also lists another program file called dozey, ",
                "/elsewhere/DOZEY", 0},
        Finding{"ADirectoryWhereTheNewsShouldBe",
                [](const HostDir& host) { mkdir(host.File("LOGNOW.TXT").c_str(), 0755); },
                "LOGNOW.TXT", "WRONG  LOGNOW.TXT: ", "Mend: ", 1},
        Finding{"SettingsOthersMayChange",
                [](const HostDir& host) {
                  host.Write("DOZEY.CFG", "BoardName=Demo\r\n");
                  // The mode is set after the file is written because the umask can take write
                  // bits away from a new file, but does not touch what chmod sets.
                  chmod(host.File("DOZEY.CFG").c_str(), 0666);
                },
                "DOZEY.CFG: other", "NOTE   DOZEY.CFG: other accounts may change it. ",
                "(chmod go-w)", 0},
        Finding{"ADirectoryTheGroupMayWriteWithoutTheStickyBit",
                [](const HostDir& host) { chmod(host.path().c_str(), 0775); },
                "may replace", "NOTE   WYRM's directory ", "(chmod o-w,+t)", 0},
        Finding{"AStandingLockOnTheNews",
                [](const HostDir& host) { LeaveLock(host, "LOGNOW.TXX", 3 * 3600 + 60); },
                "LOGNOW.TXX", "NOTE   LOGNOW.TXX: a lock on LOGNOW.TXT, made 3 hours ago: ",
                "Mend: if no node and no WYRM is running, remove it", 0},
        Finding{"AStandingLockUnderAnotherSpelling",
                [](const HostDir& host) { LeaveLock(host, "mail1.dax", 90); }, "mail1.dax",
                // 90 seconds and what the check took to come to it (a busy machine, an emulator)
                "NOTE   mail1.dax: a lock on MAIL1.DAT, made 9", " seconds ago: a visit", 0},
        Finding{"ADirectoryWhereALockShouldBe",
                [](const HostDir& host) { mkdir(host.File("DOZEY.DTX").c_str(), 0755); },
                "DOZEY.DTX", "WRONG  DOZEY.DTX: ", "Is a directory. Mend: remove", 1},
        Finding{"ALogThatCannotBeWritten",
                [](const HostDir& host) { mkdir(host.File("DOZEY.LOG").c_str(), 0755); },
                "Log of visits", "NOTE   Log of visits ", "visits would go unlogged", 0}),
    [](const testing::TestParamInfo<Finding>& info) { return info.param.name; });

// WYRM's directory as a disk of its own, at a path with a blank (which the mount table
// spells as \040), mounted in a namespace of the check's own.
TEST(NodeCheck, NamesTheDiskUnderWyrmsDirectory) {
  SKIP_UNDER_EMULATOR(kStartedByAShell);
  // Being root is not enough in some containers, so a harmless command is first run in a new mount
  // namespace to see whether that is allowed.
  if (geteuid() != 0 || std::system("unshare --mount true >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "needs root and unshare --mount";
  }
  HostDir host;
  const std::string disk = host.File("a disk");
  ASSERT_EQ(mkdir(disk.c_str(), 0755), 0);
  // The mount exists only in the namespace that unshare makes, so it goes away with the processes
  // in it. The door is copied onto the new disk because it takes the directory of its own program
  // file as WYRM's directory. $0 is the path given after the script, quoted because of its blank,
  // and ./dozey is found from the working directory, the host's.
  PtySession door(PtyProgram{"/usr/bin/unshare",
                             {"--mount", "/bin/sh", "-c",
                              "mount -t tmpfs none \"$0\" && cp ./dozey \"$0\" && "
                              "exec \"$0/dozey\" --check 3",
                              disk},
                             host.path(),
                             TerminalEnvironment()});
  door.WaitForExit(kExitTimeoutMs);
  // The exit status is left empty on purpose: the new disk holds nothing but the door, so only the
  // line about the disk is judged.
  Checked checked{{}, Lines(door.output())};
  EXPECT_EQ(LineAbout(checked, "Disk "),
            "OK     Disk tmpfs at " + disk +
                ": a local disk; names keep their case (WYRM's files are found in any case)")
      << Dump(checked);
}

TEST(NodeCheck, AnAccountThatCannotWriteWyrmsDirectoryIsToldSo) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the check as another account";
  HostDir host;
  Install(host);
  host.Write("INFO.3", DropFile().Text());
  // With this mode the other account can enter the directory and start the door, but only the
  // owner can make files in it. Root itself would not be stopped by the mode, hence the run under
  // another number.
  ASSERT_EQ(chmod(host.path().c_str(), 0755), 0);
  const auto before = host.Names();
  const Checked checked = Check(host, "3", 65534);
  EXPECT_TRUE(checked.status.exited);
  EXPECT_EQ(checked.status.code, 1) << Dump(checked);
  const std::string directory = LineAbout(checked, "WYRM's directory");
  EXPECT_EQ(directory.rfind("WRONG  WYRM's directory " + host.path() + "/: ", 0), 0u)
      << Dump(checked);
  EXPECT_NE(directory.find("Permission denied. Mend: let the board's account write it"),
            std::string::npos)
      << directory;
  // The directory is not the only thing to be reported: the stamps were written by root, and the
  // check has to tell of them on a line of their own.
  EXPECT_EQ(LineAbout(checked, "DOZEY.DTE").rfind("WRONG  DOZEY.DTE: cannot open", 0), 0u)
      << Dump(checked);
  EXPECT_EQ(host.Names(), before);
}

}  // namespace
