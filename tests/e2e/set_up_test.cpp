// INSTALL and UNINSTALL with the real program, as a sysop runs them: at the console, and from
// a script that pipes the answers in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"
#include "e2e/under_emulator.h"

namespace {

// Shared by the console, script and piped tests, so the three ways of installing are held to the
// same closing message.
const char* kInstalled = "The DOZEY Wyrm Module has been installed into the game!";

// A shell command run in the host directory on the console's pseudo-terminal.
PtyProgram Shell(const HostDir& host, const std::string& command) {
  // The shell itself sets up the pipes and redirections in `command`. Whatever they leave alone
  // stays on the pseudo-terminal, so output still reaches the screen when only the input is piped.
  return PtyProgram{"/bin/sh", {"-c", command}, host.path(), TerminalEnvironment()};
}

struct PipedRun {
  std::string output;
  // The raw status from waitpid, not an exit code. The -1 of a run that never started does not
  // count as a normal exit, so the status checks fail on it.
  int status = -1;
};

// The program with `input` on a pipe as its standard input and its standard output on
// another pipe: no terminal at all. It is killed if it is still running after 20 seconds.
PipedRun RunPiped(const HostDir& host, const std::string& command, const std::string& input) {
  int in[2];
  int out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return {};
  const std::string program = host.File("dozey");
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    // The child must drop its copy of in[1] above all: while it held a write end of its own input,
    // that input could never come to an end.
    for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
    if (chdir(host.path().c_str()) != 0) _exit(127);
    // The alarm outlives execl, and its signal kills a program that does not catch it. The
    // parent's read loop then ends and the status shows a signal.
    alarm(20);
    execl(program.c_str(), program.c_str(), command.c_str(), static_cast<char*>(nullptr));
    // _exit keeps the forked copy of the test from running the test program's exit handlers or
    // flushing its buffers a second time.
    _exit(127);
  }
  // Without closing out[1] here the read loop below would never see the end of the output, as the
  // parent would still count as a writer.
  close(in[0]);
  close(out[1]);
  // All input is sent before any output is read, so keep `input` to a few short answers that a
  // pipe can hold. An empty input writes 0 bytes and counts as sent.
  const bool sent = write(in[1], input.data(), input.size()) ==
                    static_cast<ssize_t>(input.size());
  // Ends the input after the last answer, so a further question meets end of file instead of
  // waiting.
  close(in[1]);
  PipedRun run;
  char buffer[4096];
  // Reads until the last writer has closed the pipe, and only then waits for the child, which
  // could otherwise block on a full pipe.
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, n);
  close(out[0]);
  waitpid(pid, &run.status, 0);
  EXPECT_TRUE(sent);
  return run;
}

void ExpectEndedWithZero(const PipedRun& run) {
  // WIFEXITED has to be asked too: a run killed by SIGALRM has status 14, whose exit status bits
  // (14 >> 8) are 0 and would pass for success.
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
}

TEST(SetUp, AtTheConsoleOfAFreshDirectoryNoThenYes) {
  HostDir host;
  {
    PtySession door(host.Door({"INSTALL"}));
    ASSERT_TRUE(door.ReadUntil("may we create one (Y/N)?", kScreenTimeoutMs))
        << door.screen().Dump();
    EXPECT_EQ(door.screen().Row(1), "A possible error has been detected.....");
    door.Send("n");
    ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
    // Answering No leaves no file behind, so the second session starts from the same fresh
    // directory.
    EXPECT_EQ(host.Names(), std::vector<std::string>{"dozey"});
  }
  PtySession door(host.Door({"INSTALL"}));
  ASSERT_TRUE(door.ReadUntil("may we create one (Y/N)?", kScreenTimeoutMs));
  door.Send("y");
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  const Screen& screen = door.screen();
  EXPECT_EQ(screen.Row(1), kInstalled) << screen.Dump();
  EXPECT_EQ(screen.Row(5), "And - thanks to Milo Quill for making it possible!");
  EXPECT_EQ(host.Names(), (std::vector<std::string>{"3RDPARTY.DAT", "DARKBAR.TXT", "DOZEY.DTE",
                                                    "LOGNOW.TXT", "dozey"}));
  EXPECT_EQ(host.Read("3RDPARTY.DAT"),
            ";Saga of the Grey Wyrm 3rd party data file\r\n" + host.File("dozey") +
                " *\r\n`0D`2ozey, `0D`2ozey, `0D`2ozey!\r\n");
  EXPECT_EQ(host.DayStamp(1), kInstallStamp);
  EXPECT_EQ(host.DayStamp(500), kInstallStamp);
  EXPECT_EQ(host.Read("DOZEY.DTE").size(), 2000u);
}

TEST(SetUp, UninstallAtTheConsoleErasesTheProgramItself) {
  HostDir host;
  // The list holds nothing but the module's own two lines, so removing them must leave an empty
  // file, not a missing one.
  host.Write("3RDPARTY.DAT", host.File("dozey") + " *\r\n`0D`2ozey, `0D`2ozey, `0D`2ozey!\r\n");
  host.WriteDayStamps(500, kInstallStamp);
  PtySession door(host.Door({"UNINSTALL"}));
  ASSERT_TRUE(door.ReadUntil("Are you sure you want to remove dozey? (Y/N)", kScreenTimeoutMs))
      << door.screen().Dump();
  door.Send("Y");
  ASSERT_TRUE(door.ReadUntil("Erase dozey files? (Y/N)", kScreenTimeoutMs));
  door.Send("y\r");
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  const Screen& screen = door.screen();
  EXPECT_EQ(screen.Row(1), "The dozey Wyrm IGM has been 'disconnected' from WYRM.")
      << screen.Dump();
  EXPECT_EQ(screen.Row(4), "Erase dozey files? (Y/N) y");
  EXPECT_EQ(screen.Row(6), "dozey.dte - erased");
  EXPECT_EQ(screen.Row(7), "dozey - erased");
  EXPECT_EQ(host.Names(), std::vector<std::string>{"3RDPARTY.DAT"});
  EXPECT_EQ(host.Read("3RDPARTY.DAT"), "");
}

TEST(SetUp, FromAScriptOnTheConsole) {
  SKIP_UNDER_EMULATOR(kStartedByAShell);
  HostDir host;
  // One letter without a line end, then end of file: the answer must count all the same.
  PtySession install(Shell(host, "printf 'Y' | ./dozey INSTALL"));
  ExpectCleanExit(install.WaitForExit(kExitTimeoutMs));
  // Plain lines, one after the other: the sysop's scrollback is not cleared away.
  EXPECT_EQ(install.screen().Row(1), "A possible error has been detected.....")
      << install.screen().Dump();
  // Three lines of explanation, a blank, the question and another blank fill rows 1 to 6, which
  // puts this on row 7.
  EXPECT_EQ(install.screen().Row(7), "Created");
  EXPECT_EQ(install.screen().Row(8), kInstalled);
  EXPECT_EQ(host.DayStamp(2), kInstallStamp);

  const std::string list = host.Read("3RDPARTY.DAT");
  PtySession refused(Shell(host, "./dozey UNINSTALL </dev/null"));
  ExpectCleanExit(refused.WaitForExit(kExitTimeoutMs));
  EXPECT_EQ(host.Read("3RDPARTY.DAT"), list) << "no input is the answer No";

  // One line for each of the two questions.
  PtySession uninstall(Shell(host, "printf 'Y\\nY\\n' | ./dozey UNINSTALL"));
  ExpectCleanExit(uninstall.WaitForExit(kExitTimeoutMs));
  EXPECT_EQ(uninstall.screen().Row(4), "dozey.dte - erased") << uninstall.screen().Dump();
  EXPECT_EQ(uninstall.screen().Row(5), "dozey - erased");
  EXPECT_EQ(host.Names(), (std::vector<std::string>{"3RDPARTY.DAT", "DARKBAR.TXT",
                                                    "LOGNOW.TXT"}));
}

TEST(SetUp, CtrlCStopsAScriptThatNeverAnswers) {
  SKIP_UNDER_EMULATOR(kStartedByAShell);
  HostDir host;
  // sleep holds the pipe open without writing, so the program sees neither an answer nor the end
  // of input.
  PtySession install(Shell(host, "sleep 30 | ./dozey INSTALL"));
  ASSERT_TRUE(install.ReadUntil("may we create one (Y/N)?", kScreenTimeoutMs))
      << install.screen().Dump();
  install.Send("\x03");
  // The limit is well below the 30 seconds of sleep, so an end within it comes from the Ctrl-C and
  // not from the input running out.
  const ExitStatus status = install.WaitForExit(5000);
  EXPECT_FALSE(status.timed_out) << "the terminal still turns Ctrl-C into a signal";
  EXPECT_EQ(host.Names(), std::vector<std::string>{"dozey"});
}

TEST(SetUp, WithoutAnyTerminalTheScriptReadsPlainLines) {
  SKIP_UNDER_EMULATOR(kStartedByAShell);
  HostDir host;
  const PipedRun install = RunPiped(host, "INSTALL", "Y");
  ExpectEndedWithZero(install);
  EXPECT_EQ(install.output,
            "A possible error has been detected.....\n"
            "The WYRM file 3RDPARTY.DAT is missing...\n"
            "(DOZEY must be run from the same directory as Wyrm!)\n"
            "\n"
            "If we're really in your WYRM directory, may we create one (Y/N)?\n"
            "\n"
            "Created\n" +
                std::string(kInstalled) +
                "\n\nThanks for trying DOZEY, SysOp......hope your users enjoy it.\n\n"
                "And - thanks to Milo Quill for making it possible!\n");

  // Empty input is enough because an installed module is reported without a question.
  const PipedRun again = RunPiped(host, "INSTALL", "");
  ExpectEndedWithZero(again);
  EXPECT_EQ(again.output, "DOZEY is already installed!\n");

  const PipedRun keep = RunPiped(host, "UNINSTALL", "Y\nN\n");
  ExpectEndedWithZero(keep);
  EXPECT_EQ(keep.output,
            "Are you sure you want to remove dozey? (Y/N)\n"
            "The dozey Wyrm IGM has been 'disconnected' from WYRM.\n"
            "Erase dozey files? (Y/N) N\n");
  // Only the module's own lines go; the heading that INSTALL wrote stays.
  EXPECT_EQ(host.Read("3RDPARTY.DAT"), ";Saga of the Grey Wyrm 3rd party data file\r\n");
  EXPECT_TRUE(host.Exists("DOZEY.DTE"));
  EXPECT_TRUE(host.Exists("dozey"));
}

// A script that runs the set-up must learn that it failed: from the exit status, and from the
// reason on its output.
TEST(SetUp, AFailureIsShownAndEndsWithStatusOne) {
  SKIP_UNDER_EMULATOR(kStartedByAShell);
  struct Case {
    const char* command;
    const char* input;
    std::function<void(const HostDir&)> spoil;
    const char* reason;
  };
  // A link into a directory that does not exist lets INSTALL find no list and ask, then fail to
  // create one, hence the "Y". The FIFO stops UNINSTALL without any answer. Unlike permission
  // bits, both obstacles also hold for root.
  const Case cases[] = {
      {"INSTALL", "Y",
       [](const HostDir& host) { symlink("gone/list", host.File("3RDPARTY.DAT").c_str()); },
       "INSTALL failed: cannot create "},
      {"UNINSTALL", "",
       [](const HostDir& host) { mkfifo(host.File("3RDPARTY.DAT").c_str(), 0666); },
       "UNINSTALL failed: cannot use "},
  };
  for (const Case& c : cases) {
    HostDir host;
    c.spoil(host);
    const PipedRun run = RunPiped(host, c.command, c.input);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1)
        << c.command << ": " << run.status;
    // Searched for, not compared whole, since the INSTALL question comes before the reason. The
    // full path must follow it directly.
    EXPECT_NE(run.output.find(std::string(c.reason) + host.File("3RDPARTY.DAT")),
              std::string::npos)
        << run.output;
    EXPECT_NE(host.Read("DEBUG.MUL").find(host.File("3RDPARTY.DAT")), std::string::npos)
        << "the error trap's line is kept";
  }
}

}  // namespace
