// The door puts the terminal it runs on into raw mode; whichever way the visit ends, the
// shell that started it must get its terminal back as it was. A shell runs the door between
// two `stty -g` and reports the door's status.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"
#include "e2e/under_emulator.h"
#include "e2e/whole_visit.h"

namespace {

struct Ending {
  const char* name;
  const char* driver;  // INTERNAL with no line is a local visit; any other is stdio
  const char* port;
  const char* speed;
  bool stop_by_signal;  // SIGTERM at the entry dream's prompt instead of the G key
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class TerminalRestore : public testing::TestWithParam<Ending> {};

pid_t ChildOf(pid_t parent) {
  std::ifstream children("/proc/" + std::to_string(parent) + "/task/" +
                         std::to_string(parent) + "/children");
  pid_t child = -1;
  children >> child;
  return child;
}

TEST_P(TerminalRestore, ShellGetsItsTerminalBack) {
  SKIP_UNDER_EMULATOR(kStartedByAShell);
  const Ending& ending = GetParam();
  HostDir host;
  host.WriteDayStamps(500, kInstallStamp);
  DropFile drop;
  drop.driver = ending.driver;
  drop.com_port = ending.port;
  drop.speed = ending.speed;
  host.Write("INFO.4", drop.Text());

  PtyProgram shell = host.Door({});
  shell.path = "/bin/sh";
  shell.args = {"-c", "stty -g; \"$0\" 4; echo \"door ended $?\"; stty -g", host.File("dozey")};
  PtySession session(shell);
  ASSERT_TRUE(session.ReadUntil(kEntryPrompt, kScreenTimeoutMs)) << session.screen().Dump();
  if (ending.stop_by_signal) {
    const pid_t door = ChildOf(session.pid());
    ASSERT_GT(door, 0);
    kill(door, SIGTERM);
  } else {
    session.Send("G");
  }
  ExpectCleanExit(session.WaitForExit(kExitTimeoutMs));

  EXPECT_NE(session.output().find("door ended 0"), std::string::npos);
  EXPECT_EQ(host.DayStamp(2), ending.stop_by_signal ? kInstallStamp : TodayNumber())
      << "a visit stopped by a signal hands nothing over";
  EXPECT_TRUE(host.LockFiles().empty());
  const auto printed = TerminalSettingsPrinted(session.output());
  ASSERT_EQ(printed.size(), 2u) << session.output();
  EXPECT_EQ(printed[1], printed[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, TerminalRestore,
    testing::Values(Ending{"LocalVisitLeft", "INTERNAL", "0", "0", false},
                    Ending{"LocalVisitStopped", "INTERNAL", "0", "0", true},
                    Ending{"BoardConnectionLeft", "FOSSIL", "1", "19200", false},
                    Ending{"BoardConnectionStopped", "FOSSIL", "1", "19200", true}),
    [](const testing::TestParamInfo<Ending>& info) { return info.param.name; });

// Every signal that would end the door on the spot ends the visit in order instead: the
// terminal back as it was, the status 0, nothing handed over, no lock left.
struct EndingSignal {
  const char* name;
  int number;
};

void PrintTo(const EndingSignal& ending, std::ostream* out) { *out << ending.name; }

class SignalRestore : public testing::TestWithParam<EndingSignal> {};

// A local visit on node 4 under a shell that prints its terminal's settings around the door.
PtyProgram ShellAroundTheDoor(const HostDir& host, const std::string& before_the_door = "") {
  PtyProgram shell = host.Door({});
  shell.path = "/bin/sh";
  shell.args = {"-c",
                before_the_door + "stty -g; \"$0\" 4; echo \"door ended $?\"; stty -g",
                host.File("dozey")};
  return shell;
}

void ExpectTheSameSettingsAfter(const PtySession& session) {
  EXPECT_NE(session.output().find("door ended 0"), std::string::npos) << session.output();
  const auto printed = TerminalSettingsPrinted(session.output());
  ASSERT_EQ(printed.size(), 2u) << session.output();
  EXPECT_EQ(printed[1], printed[0]);
}

TEST_P(SignalRestore, EndsTheVisitInOrder) {
  SKIP_UNDER_EMULATOR(kSignalsAndLimits);
  HostDir host;
  host.WriteDayStamps(500, kInstallStamp);
  host.Write("INFO.4", DropFile().Text());
  PtySession session(ShellAroundTheDoor(host));
  ASSERT_TRUE(session.ReadUntil("You wander aimlessly", kScreenTimeoutMs))
      << session.screen().Dump();
  const pid_t door = ChildOf(session.pid());
  ASSERT_GT(door, 0);
  kill(door, GetParam().number);
  ExpectCleanExit(session.WaitForExit(kExitTimeoutMs));
  ExpectTheSameSettingsAfter(session);
  EXPECT_EQ(host.DayStamp(2), kInstallStamp);
  EXPECT_TRUE(host.LockFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalRestore,
    testing::Values(EndingSignal{"Quit", SIGQUIT}, EndingSignal{"Alarm", SIGALRM},
                    EndingSignal{"User1", SIGUSR1}, EndingSignal{"User2", SIGUSR2},
                    EndingSignal{"VirtualAlarm", SIGVTALRM}, EndingSignal{"Profiling", SIGPROF},
                    EndingSignal{"Poll", SIGPOLL}, EndingSignal{"Power", SIGPWR},
                    EndingSignal{"StackFault", SIGSTKFLT}, EndingSignal{"CpuLimit", SIGXCPU},
                    EndingSignal{"RealTime", SIGRTMIN}),
    [](const testing::TestParamInfo<EndingSignal>& info) { return info.param.name; });

// With no room for files at all, the first file the visit writes fails like any file error:
// the run ends through the error trap instead of being killed by SIGXFSZ.
TEST(FileSizeLimit, IsAFileErrorNotTheEndOfTheProcess) {
  SKIP_UNDER_EMULATOR(kSignalsAndLimits);
  HostDir host;
  host.WriteDayStamps(500, kInstallStamp);
  host.Write("INFO.4", DropFile().Text());
  PtySession session(ShellAroundTheDoor(host, "ulimit -f 0; "));
  ExpectCleanExit(session.WaitForExit(kExitTimeoutMs));
  ExpectTheSameSettingsAfter(session);
  EXPECT_EQ(host.DayStamp(2), kInstallStamp);
  EXPECT_FALSE(host.Exists("DOZEY.DTX"));
}

// What the door leaves on the sysop's terminal for the shell that comes after it.
TEST(SysopsTerminalAtTheEnd, StoppedMidLineItLeavesPlainColoursOnAFreshLine) {
  SKIP_UNDER_EMULATOR(kStartedByAShell);
  HostDir host;
  host.WriteDayStamps(500, kInstallStamp);
  host.Write("INFO.4", DropFile().Text());
  PtySession session(ShellAroundTheDoor(host));
  ASSERT_TRUE(session.ReadUntil(kEntryPrompt, kScreenTimeoutMs)) << session.screen().Dump();
  const pid_t door = ChildOf(session.pid());
  ASSERT_GT(door, 0);
  kill(door, SIGTERM);
  ExpectCleanExit(session.WaitForExit(kExitTimeoutMs));
  const Screen& screen = session.screen();
  int row = 1;
  while (row < 25 && screen.Row(row).find("door ended 0") == std::string::npos) ++row;
  EXPECT_EQ(screen.Row(row), "door ended 0") << screen.Dump();
  EXPECT_EQ(screen.Colour(row, 1), 7);
  EXPECT_EQ(screen.Background(row, 1), 0);
}

TEST(SysopsTerminalAtTheEnd, AfterTheCarrierDroppedTheStatusRowIsGone) {
  PtyPair line;
  HostDir host;
  PrepareWholeVisit(host, line.device(), "2400", "INTERNAL");
  PtySession door(host.Door({"1"}));
  ASSERT_TRUE(door.ReadUntil("ann lee (Grey Knight) on port 1 at 2400", kScreenTimeoutMs))
      << door.screen().Dump();
  ASSERT_TRUE(line.ReadUntil("Whatever do you do, ", kScreenTimeoutMs)) << line.received();
  line.HangUp();
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  EXPECT_NE(door.output().find("(**CARRIER DROPPED**)"), std::string::npos);
  EXPECT_EQ(door.screen().Row(25), "") << door.screen().Dump();
}

}  // namespace
