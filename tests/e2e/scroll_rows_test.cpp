// The sysop's screen keeps rows 1 to 24 for the caller's screen, so the status row stays on
// row 25. However the visit leaves that screen to the shell (a fault, a stop), the shell
// scrolls the whole screen; a visit that goes on after a stop draws its screen and the status
// row there again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "e2e/expected_screens.h"
#include "e2e/serial_visit.h"
#include "support/child_process.h"

namespace {

constexpr const char* kCallerLine = "ann lee (Grey Knight) on port 1 at 19200";
constexpr const char* kWholeScreenScrolls = "\x1b" "7" "\x1b[r" "\x1b" "8";
constexpr const char* kRowsKept = "\x1b[1;24r";

class ScrollRows : public SerialVisit {
 protected:
  // A caller at the entry dream, the status row on the sysop's screen.
  std::unique_ptr<PtySession> StartVisit() {
    DropFile drop;
    drop.com_port = "1";
    drop.speed = "19200";
    host.Write("INFO.1", drop.Text());
    auto door = std::make_unique<PtySession>(host.Door({"1"}));
    EXPECT_TRUE(door->ReadUntil(
        [](const Screen& s) {
          return s.Row(25).rfind(kCallerLine, 0) == 0 &&
                 s.Row(s.CursorRow()).find(kEntryPrompt) != std::string::npos;
        },
        kScreenTimeoutMs))
        << door->screen().Dump();
    door->ReadFor(100);
    return door;
  }

  // Lines the shell writes while the door is stopped, as it would on the door's terminal.
  static void ShellWrites(pid_t door, int lines) {
    const int fd = open(("/proc/" + std::to_string(door) + "/fd/1").c_str(), O_WRONLY | O_NOCTTY);
    ASSERT_GE(fd, 0);
    for (int line = 1; line <= lines; ++line) {
      const std::string text = "$ shell " + std::to_string(line) + "\r\n";
      ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    close(fd);
  }
};

TEST_F(ScrollRows, AFaultGivesTheShellTheWholeScreen) {
  // The fault below is sent, not met: no core for it.
  const rlimit no_core{0, 0};
  ASSERT_EQ(setrlimit(RLIMIT_CORE, &no_core), 0);
  auto door = StartVisit();
  kill(door->pid(), SIGSEGV);
  const ExitStatus status = door->WaitForExit(kExitTimeoutMs);
  EXPECT_EQ(status.signal, SIGSEGV);
  const std::string& sysop = door->output();
  const std::size_t kept = sysop.rfind(kRowsKept);
  ASSERT_NE(kept, std::string::npos);
  EXPECT_NE(sysop.find(kWholeScreenScrolls, kept), std::string::npos) << "the rows were set last";
}

TEST_F(ScrollRows, AStopGivesTheShellTheWholeScreenAndTheContinueTakesRowsAgain) {
  auto door = StartVisit();
  std::string rows_before[25];
  for (int row = 1; row <= 24; ++row) rows_before[row] = door->screen().Row(row);
  const std::string status_row = door->screen().Row(25);

  kill(door->pid(), SIGTSTP);
  ASSERT_TRUE(WaitUntilStopped(door->pid()));
  ShellWrites(door->pid(), 30);
  door->ReadFor(200);
  EXPECT_EQ(door->screen().Row(24), "$ shell 30") << door->screen().Dump();
  EXPECT_EQ(door->screen().Row(25), "") << "the status row scrolled away with the rest";

  const std::size_t continued = door->output().size();
  kill(door->pid(), SIGCONT);
  ASSERT_TRUE(door->ReadUntil([&](const Screen& s) { return s.Row(25) == status_row; },
                              kScreenTimeoutMs))
      << door->screen().Dump();
  door->ReadFor(100);
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(door->screen().Row(row), rows_before[row]) << "row " << row;
  }
  EXPECT_NE(door->output().find(kRowsKept, continued), std::string::npos);

  // The visit goes on in the rows kept for it: the square's screen leaves row 25 alone.
  line.Send("E");
  ASSERT_TRUE(door->ReadUntil(IsTownSquare, kScreenTimeoutMs)) << door->screen().Dump();
  door->ReadFor(100);
  EXPECT_EQ(door->screen().Row(25), status_row);
  door->Send("\x1bh");
  ExpectCleanExit(door->WaitForExit(kExitTimeoutMs));
}

}  // namespace
