// The kinds of run that end before any visit: the usage text and the silent ends.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"
#include "e2e/under_emulator.h"

namespace {

// Looks at text alone, so a run that only moved the cursor would still count as blank.
bool BlankScreen(const Screen& screen) {
  for (int row = 1; row <= 25; ++row) {
    if (!screen.Row(row).empty()) return false;
  }
  return true;
}

TEST(CommandLine, NoArgumentShowsTheUsageTextAndTouchesNoFile) {
  HostDir host;
  // The names are taken before the run and compared after it, so a file created, deleted or
  // renamed by the door shows up.
  const auto before = host.Names();
  PtySession door(host.Door({}));
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));

  const Screen& screen = door.screen();
  EXPECT_EQ(screen.Row(5), "DOZEY can't be run from the command line..(other than to install,")
      << screen.Dump();
  // Only pieces of this row are checked here; the next test compares its full wording.
  EXPECT_NE(screen.Row(6).find("uninstall"), std::string::npos);
  EXPECT_NE(screen.Row(6).find(')'), std::string::npos);
  EXPECT_EQ(screen.Row(7), "");
  EXPECT_EQ(screen.Row(8), "To install it, copy DOZEY.EXE to your WYRM directory, and type");
  EXPECT_EQ(screen.Row(9), "DOZEY INSTALL <ENTER>");
  EXPECT_EQ(screen.Row(11), "DOZEY will then be controlled automagically by WYRM.");
  EXPECT_EQ(screen.Row(13),
            "If you _really_ want to remove DOZEY, type DOZEY UNINSTALL <ENTER>");
  EXPECT_EQ(host.Names(), before);
}

// A shell command on a terminal of its own, run in `dir`.
PtyProgram Shell(const std::string& dir, const std::string& command) {
  // The whole command is one argument to sh, which leaves the pipes, redirections and PATH
  // assignments in it for the shell to carry out.
  return PtyProgram{"/bin/sh", {"-c", command}, dir, TerminalEnvironment()};
}

TEST(CommandLine, TheUsageTextIntoAPipeIsPlainLinesAndHelpShowsItToo) {
  SKIP_UNDER_EMULATOR(kStartedByAShell);
  HostDir host;
  // These cover the usage and the help into a pipe, and both spellings of help on a terminal; the
  // plain usage on a terminal is the test above.
  for (const char* command : {"./dozey | cat", "./dozey --help | cat", "./dozey --help",
                              "./dozey -h"}) {
    PtySession door(Shell(host.path(), command));
    ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
    const Screen& screen = door.screen();
    // A terminal shows the usage at its rows; a pipe gets its lines one after the other.
    const bool piped = std::string(command).find('|') != std::string::npos;
    // Entry i is the row where lines[i] must stand, so both lists need as many entries as there
    // are lines. The third line, for example, is on row 3 from a pipe and on row 8 on a terminal.
    const std::vector<int> rows =
        piped ? std::vector<int>{1, 2, 3, 4, 5, 6} : std::vector<int>{5, 6, 8, 9, 11, 13};
    const std::vector<std::string> lines = {
        "DOZEY can't be run from the command line..(other than to install,",
        "or to uninstall it.)",
        "To install it, copy DOZEY.EXE to your WYRM directory, and type",
        "DOZEY INSTALL <ENTER>",
        "DOZEY will then be controlled automagically by WYRM.",
        "If you _really_ want to remove DOZEY, type DOZEY UNINSTALL <ENTER>"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(screen.Row(rows[i]), lines[i]) << command << screen.Dump();
    }
    if (piped) {
      // cat copies the pipe to the terminal unchanged, so an escape sequence written by the door
      // would turn up in this output.
      EXPECT_EQ(door.output().find('\x1b'), std::string::npos) << "no escape sequence in a pipe";
    }
    // --help adds the other command words below the usage.
    const bool help = std::string(command).find("-h") != std::string::npos;
    // On a terminal these rows are eight further down than from a pipe: 15 for 7, 16 for 8, 18 for
    // 10. For the plain usage the same rows must be empty.
    EXPECT_EQ(screen.Row(piped ? 7 : 15),
              help ? "DOZEY --VERSION <ENTER> names this build: Dozey " DOZEY_VERSION : "")
        << command;
    EXPECT_EQ(screen.Row(piped ? 8 : 16),
              help ? "DOZEY --CHECK <node> <ENTER> checks what a visit on that node needs" : "")
        << command;
    EXPECT_EQ(screen.Row(piped ? 10 : 18),
              help ? "  Alt-H  hang up the caller      Up, Down  give, take 5 minutes" : "")
        << command;
  }
  EXPECT_EQ(host.Names(), std::vector<std::string>{"dozey"});
}

TEST(CommandLine, VersionIsOneLineAndTouchesNoFile) {
  SKIP_UNDER_EMULATOR(kStartedByAShell);
  HostDir host;
  for (const char* command : {"./dozey --version | cat", "./dozey --VERSION", "./dozey -V"}) {
    PtySession door(Shell(host.path(), command));
    ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
    EXPECT_EQ(door.screen().Row(1), "Dozey " DOZEY_VERSION) << command << door.screen().Dump();
    EXPECT_EQ(door.screen().Row(2), "") << command;
  }
  EXPECT_EQ(host.Names(), std::vector<std::string>{"dozey"});
}

TEST(CommandLine, SetUpFoundThroughPathFromElsewhereActsOnNeitherDirectory) {
  SKIP_UNDER_EMULATOR(kStartedByAShell);
  HostDir host;
  HostDir elsewhere;
  for (const char* word : {"INSTALL", "UNINSTALL"}) {
    // The other directory holds a dozey too, but a shell looks up a name without a slash through
    // PATH, where the host's directory comes first. The program that runs is therefore the host's,
    // with the other directory as its working directory.
    PtySession door(Shell(elsewhere.path(), "PATH=" + host.path() + ":$PATH; dozey " + word));
    ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
    const Screen& screen = door.screen();
    EXPECT_EQ(screen.Row(1), "DOZEY works on the directory it is in, " + host.path() +
                                 "/, not on this one.")
        << screen.Dump();
    EXPECT_EQ(screen.Row(2), "To " + std::string(word) + " it there, type:  " +
                                 host.File("dozey") + " " + word);
    EXPECT_EQ(screen.Row(3), "To " + std::string(word) +
                                 " it in this directory, run it from here:  ./dozey " + word);
    EXPECT_EQ(host.Names(), std::vector<std::string>{"dozey"});
    EXPECT_EQ(elsewhere.Names(), std::vector<std::string>{"dozey"});
  }
  // From its own directory the bare name is no surprise.
  PtySession here(Shell(host.path(), "PATH=" + host.path() + ":$PATH; printf N | dozey INSTALL"));
  ExpectCleanExit(here.WaitForExit(kExitTimeoutMs));
  EXPECT_NE(here.output().find("may we create one (Y/N)?"), std::string::npos) << here.output();
}

// Run by hand with standard error apart from the terminal, a node without its drop file says
// there what it looked for and where; the terminal stays blank.
TEST(CommandLine, ANodeWithoutItsDropFileSaysOnStandardErrorWhatItLookedFor) {
  SKIP_UNDER_EMULATOR(kStartedByAShell);
  HostDir host;
  HostDir elsewhere;
  PtySession door(Shell(host.path(), "./dozey 3 2>" + elsewhere.File("stderr")));
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  // The whole file is compared, so a second message on standard error would fail as well.
  EXPECT_EQ(elsewhere.Read("stderr"), "dozey: node 3: cannot open " + host.File("INFO.3") +
                                          ": No such file or directory\n");
  EXPECT_EQ(door.output().find("INFO.3"), std::string::npos) << door.output();
}

// Runs without a usable drop file end at once: nothing on the screen, no file left behind but
// the error trap's line in DEBUG.MUL of the working directory, the console given back (the
// process ends by itself, with status 0).
struct SilentEnd {
  // Also becomes the last part of the test's name, so it must be unique in the list and made of
  // letters, digits or underscores.
  const char* name;
  std::vector<std::string> args;
  // No value means the file is not written at all; an empty string means it is written with no
  // bytes in it.
  std::optional<std::string> drop_file;  // INFO.3
  // Null marks a run that is no visit: the test then expects no logs and returns before it reads
  // the reason, which may be null too.
  const char* failed;                    // the trap's line: what failed, or none
  const char* reason;                    // and why, after the drop file's path
};

std::string AllBytes() {
  std::string bytes;
  // The counter is an int because one of a byte's width could never reach 256 and the loop would
  // not end.
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// The other items keep their defaults, here and in WithPlayerNumber, so the one changed item is
// what the door stumbles over.
DropFile WithFirstName(std::string name) {
  DropFile file;
  file.first_name = std::move(name);
  return file;
}

DropFile WithPlayerNumber(std::string number) {
  DropFile file;
  file.player_number = std::move(number);
  return file;
}

std::string FirstLines(const std::string& text, int lines) {
  std::size_t end = 0;
  // Each round steps just past the next line end: with "a\nb\nc" and 2 lines, end goes to 2 and
  // then 4, which keeps "a\nb\n". The text must hold at least that many line ends, since a failed
  // find gives npos, and npos + 1 is 0.
  for (int i = 0; i < lines; ++i) end = text.find('\n', end) + 1;
  return text.substr(0, end);
}

// " Date >" is followed by mm-dd-yyyy hh:mm:ss and CR LF.
bool LooksLikeDateAndTime(const std::string& text) {
  static const std::regex date_and_time(
      "[01][0-9]-[0-3][0-9]-[0-9]{4} [0-2][0-9]:[0-5][0-9]:[0-5][0-9]\r\n");
  return std::regex_match(text, date_and_time);
}

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of SilentEnd;
// failures then show the case's name instead of its raw bytes.
void PrintTo(const SilentEnd& end, std::ostream* out) { *out << end.name; }

class SilentEnds : public testing::TestWithParam<SilentEnd> {};

TEST_P(SilentEnds, EndQuietlyWithStatusZero) {
  HostDir host;
  if (GetParam().drop_file) host.Write("INFO.3", *GetParam().drop_file);
  PtySession door(host.Door(GetParam().args));
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));

  EXPECT_TRUE(BlankScreen(door.screen())) << door.screen().Dump();
  std::vector<std::string> expected{"dozey"};
  // The comparison below depends on order, so names go in at the front: "dozey" grows to INFO.3,
  // dozey and then to DEBUG.MUL, DOZEY.LOG, INFO.3, dozey. That is byte order, with capitals
  // before small letters.
  if (GetParam().drop_file && !GetParam().drop_file->empty()) {
    expected.insert(expected.begin(), "INFO.3");
  }
  // A run that names a node is a visit, and the log of visits says how it ended.
  if (GetParam().failed != nullptr) expected.insert(expected.begin(), {"DEBUG.MUL", "DOZEY.LOG"});
  EXPECT_EQ(host.Names(), expected) << "an empty drop file is deleted, nothing else is created";
  if (GetParam().failed == nullptr) return;
  const std::string visits = host.Read("DOZEY.LOG");
  static const std::regex visit(
      "[0-9]{4}-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9] Node 3 player .*: error, "
      "nothing handed over\r\n");
  // regex_match must cover the whole file and the dot does not match a line end, so a second line
  // in the log fails here.
  EXPECT_TRUE(std::regex_match(visits, visit)) << visits;

  const std::string log = host.Read("DEBUG.MUL");
  const std::string message = std::string(GetParam().failed) + " " + host.File("INFO.3") + ": " +
                              GetParam().reason + "   Date >";
  // The 21 characters after the message are 10 of date, a blank, 8 of time and CR LF. An ASSERT,
  // because substr below throws if the log is shorter than the message.
  ASSERT_EQ(log.size(), message.size() + 21) << log;
  EXPECT_EQ(log.substr(0, message.size()), message);
  EXPECT_TRUE(LooksLikeDateAndTime(log.substr(message.size()))) << log;
}

TEST(CommandLine, TheErrorLogIsTheWorkingDirectorysNotTheHosts) {
  HostDir host;
  HostDir elsewhere;
  // The second argument sets the working directory apart from the program's own: the log lands
  // there, while the drop file is still looked for beside the program.
  PtySession door(host.Door({"3"}, elsewhere.path()));
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  EXPECT_FALSE(host.Exists("DEBUG.MUL"));
  const std::string log = elsewhere.Read("DEBUG.MUL");
  // rfind limited to position 0 can match only at the start, so this tests a prefix and leaves the
  // date after it open.
  EXPECT_EQ(log.rfind("cannot open " + host.File("INFO.3") + ": No such file or directory   Date >", 0),
            0u)
      << log;
}

// An empty drop file gives the same line as a missing one. The short file keeps five lines, so
// item 6 is the first one missing. The long line of nines stands before a complete drop file and
// so takes the place of item 1.
INSTANTIATE_TEST_SUITE_P(
    Runs, SilentEnds,
    testing::Values(
        SilentEnd{"UnknownWord", {"HELLO"}, std::nullopt, nullptr, nullptr},
        SilentEnd{"MissingDropFile", {"3"}, std::nullopt, "cannot open",
                  "No such file or directory"},
        SilentEnd{"EmptyDropFile", {"3"}, "", "cannot open", "No such file or directory"},
        SilentEnd{"ShortDropFile", {"3"}, FirstLines(DropFile().Text(), 5), "bad drop file",
                  "item 6 is missing"},
        SilentEnd{"PlayerNumberOutOfRange", {"3"}, WithPlayerNumber("40000").Text(),
                  "bad drop file", "item 1 is out of range"},
        SilentEnd{"EveryByteValue", {"3"}, AllBytes(), "bad drop file", "item 1 is not a number"},
        SilentEnd{"HundredKilobyteLine", {"3"},
                  std::string(100000, '9') + "\r\n" + DropFile().Text(), "bad drop file",
                  "item 1 is out of range"},
        SilentEnd{"EmptyFirstName", {"3"}, WithFirstName("").Text(), "bad drop file",
                  "a name is empty"}),
    [](const testing::TestParamInfo<SilentEnd>& info) { return info.param.name; });

}  // namespace
