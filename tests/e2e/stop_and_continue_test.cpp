// A local visit stopped from outside and continued: while it is stopped the shell has the
// terminal as it found it, and when it goes on the console is raw again, so a hot key still
// needs no Enter and is not echoed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"
#include "support/child_process.h"

namespace {

// The door's terminal, as the shell sees it.
class DoorsTerminal {
 public:
  explicit DoorsTerminal(pid_t door)
      : fd_(open(("/proc/" + std::to_string(door) + "/fd/0").c_str(), O_RDWR | O_NOCTTY)) {}
  ~DoorsTerminal() {
    if (fd_ >= 0) close(fd_);
  }
  bool Cooked() const {
    termios settings{};
    return tcgetattr(fd_, &settings) == 0 && (settings.c_lflag & ICANON) &&
           (settings.c_lflag & ECHO);
  }
  // What a job-control shell does when its job stops: its own modes back.
  void MakeCooked() {
    termios settings{};
    ASSERT_EQ(tcgetattr(fd_, &settings), 0);
    settings.c_lflag |= ICANON | ECHO | ISIG;
    settings.c_iflag |= ICRNL;
    ASSERT_EQ(tcsetattr(fd_, TCSANOW, &settings), 0);
  }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

struct Stop {
  const char* name;
  int signal_number;
  bool door_gives_the_terminal_back;  // SIGSTOP cannot be caught: the shell does it
};

void PrintTo(const Stop& stop, std::ostream* out) { *out << stop.name; }

class StopAndContinue : public testing::TestWithParam<Stop> {};

TEST_P(StopAndContinue, TheConsoleIsRawAgain) {
  HostDir host;
  host.WriteDayStamps(500, kInstallStamp);
  host.Write("INFO.0", DropFile().Text());
  PtySession door(host.Door({"LOCAL"}));
  ASSERT_TRUE(door.ReadUntil(kEntryPrompt, kScreenTimeoutMs)) << door.screen().Dump();
  DoorsTerminal terminal(door.pid());
  ASSERT_TRUE(terminal.valid());
  ASSERT_FALSE(terminal.Cooked());

  kill(door.pid(), GetParam().signal_number);
  ASSERT_TRUE(WaitUntilStopped(door.pid()));
  if (GetParam().door_gives_the_terminal_back) {
    EXPECT_TRUE(terminal.Cooked()) << "the door put the terminal back before it stopped";
  } else {
    terminal.MakeCooked();
  }
  kill(door.pid(), SIGCONT);

  door.Send("G");
  ASSERT_TRUE(door.ReadUntil(kFarewell, kScreenTimeoutMs)) << door.screen().Dump();
  EXPECT_FALSE(terminal.Cooked());
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  EXPECT_EQ(door.output().find("G\r\n"), std::string::npos) << "the key was not echoed";
}

INSTANTIATE_TEST_SUITE_P(
    Stops, StopAndContinue,
    testing::Values(Stop{"Stop", SIGSTOP, false}, Stop{"TerminalStop", SIGTSTP, true}),
    [](const testing::TestParamInfo<Stop>& info) { return info.param.name; });

}  // namespace
