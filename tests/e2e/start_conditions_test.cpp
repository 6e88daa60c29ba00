// How the program was started: with standard descriptors closed, without a keyboard, without
// /proc. Whatever it finds, a run ends by itself and never acts for a sysop who is not there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"
#include "e2e/under_emulator.h"

namespace {

// The door in the host directory, started by a shell with `redirections` after its arguments.
PtyProgram DoorUnderShell(const HostDir& host, const std::string& args,
                          const std::string& redirections) {
  PtyProgram shell = host.Door({});
  shell.path = "/bin/sh";
  shell.args = {"-c", "exec \"$0\" " + args + " " + redirections, host.File("dozey")};
  return shell;
}

struct ClosedAtStart {
  const char* name;
  const char* args;
  const char* redirections;
  bool installed;  // the module list names the program already
};

void PrintTo(const ClosedAtStart& run, std::ostream* out) { *out << run.name; }

class ClosedDescriptors : public testing::TestWithParam<ClosedAtStart> {};

// A closed descriptor must not be taken by the first one the run opens (the signal pipe): the
// set-up would read its own question back as the answer, or wait for ever on it. With nobody
// there, nothing is answered Yes.
TEST_P(ClosedDescriptors, NobodyThereAnswersNothing) {
  SKIP_UNDER_EMULATOR(kStartedByAShell);
  HostDir host;
  const ClosedAtStart& run = GetParam();
  const std::string list = host.File("dozey") + " *\r\n";
  if (run.installed) {
    host.Write("3RDPARTY.DAT", list);
    host.WriteDayStamps(5, kInstallStamp);
  }
  const auto names = host.Names();
  PtySession door(DoorUnderShell(host, run.args, run.redirections));
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  EXPECT_EQ(host.Names(), names);
  if (run.installed) {
    EXPECT_EQ(host.Read("3RDPARTY.DAT"), list);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ClosedDescriptors,
    testing::Values(ClosedAtStart{"UninstallInAndOut", "UNINSTALL", "<&- >&-", true},
                    ClosedAtStart{"UninstallEverything", "UNINSTALL", "<&- >&- 2>&-", true},
                    ClosedAtStart{"InstallIn", "INSTALL", "<&-", false}),
    [](const testing::TestParamInfo<ClosedAtStart>& info) { return info.param.name; });

struct NoKeyboard {
  const char* name;
  const char* speed;
  const char* redirections;
};

void PrintTo(const NoKeyboard& run, std::ostream* out) { *out << run.name; }

class WithoutAKeyboard : public testing::TestWithParam<NoKeyboard> {};

// Where keys could only come from the sysop's keyboard and there is none, nobody can ever
// answer: the visit ends at once, as a hang-up does, with nothing handed over.
TEST_P(WithoutAKeyboard, TheVisitEndsAtOnce) {
  SKIP_UNDER_EMULATOR(kStartedByAShell);
  HostDir host;
  host.WriteDayStamps(500, kInstallStamp);
  DropFile drop;
  drop.speed = GetParam().speed;
  host.Write("INFO.4", drop.Text());
  PtySession door(DoorUnderShell(host, "4", GetParam().redirections));
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  EXPECT_EQ(host.DayStamp(2), kInstallStamp);
  EXPECT_TRUE(host.LockFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, WithoutAKeyboard,
    testing::Values(NoKeyboard{"LocalKeysFromNowhere", "0", "</dev/null"},
                    NoKeyboard{"LocalNoTerminalAtAll", "0", "</dev/null >/dev/null"},
                    NoKeyboard{"PortZeroNoTerminalAtAll", "2400", "</dev/null >/dev/null"}),
    [](const testing::TestParamInfo<NoKeyboard>& info) { return info.param.name; });

// In a bare container /proc may be missing: the path the program was started by gives its
// directory instead. /proc is hidden under an empty tmpfs in a mount namespace of its own.
TEST(NoProc, TheStartedPathFindsTheProgramDirectory) {
  SKIP_UNDER_EMULATOR(kHidesProc);
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's own checks need /proc, and its options are read from it";
#endif
  if (geteuid() != 0 || std::system("unshare --mount true >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "needs root and unshare --mount";
  }
  HostDir host;
  host.WriteDayStamps(500, kInstallStamp);
  host.Write("INFO.4", DropFile().Text());
  PtyProgram door = host.Door({});
  door.path = "/usr/bin/unshare";
  door.args = {"--mount", "/bin/sh", "-c",
               "mount -t tmpfs none /proc && test ! -e /proc/self && exec \"$0\" 4",
               host.File("dozey")};
  PtySession session(door);
  ASSERT_TRUE(session.ReadUntil(kEntryPrompt, kScreenTimeoutMs)) << session.screen().Dump();
  session.Send("G");
  ExpectCleanExit(session.WaitForExit(kExitTimeoutMs));
  EXPECT_EQ(host.DayStamp(2), TodayNumber());
  EXPECT_FALSE(host.Exists("DEBUG.MUL"));
}

}  // namespace
