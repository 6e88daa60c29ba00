/*
 * Checks the sysop's console on a pseudo-terminal: the tests type and read at the master while
 * TtyConsole works on the slave. Opening the console makes the terminal raw, and Restore or a
 * fatal signal puts the settings back. In between, keys are decoded from the terminal's sequences,
 * and output is filtered and kept while the terminal takes nothing. The timed tests make sure that
 * a stuck or vanished screen does not hold up the run.
 */
#include "platform/console/tty_console.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <limits>
#include <thread>

#include "support/platform_test_kit.h"

namespace {

using dozey::OwnDescriptor;
using dozey::TtyConsole;

// Input and output are separate descriptors on the same slave terminal.
std::unique_ptr<TtyConsole> ConsoleOn(const TestPty& pty, bool utf8 = false) {
  return std::make_unique<TtyConsole>(OwnDescriptor(pty.slave(), O_RDONLY),
                                      OwnDescriptor(pty.slave(), O_WRONLY), utf8);
}

// Waits on the console's keyboard as the terminal does, for at most `timeout_ms`.
std::string NextKey(dozey::Console& console, int timeout_ms = 2000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    std::string key = console.ReadKey();
    if (!key.empty()) return key;
    pollfd entry{console.InputFd(), POLLIN, 0};
    // The wait is cut into 10 ms pieces because a lone ESC becomes a key with no further byte to
    // wake the poll. Once InputFd is -1, no descriptor is polled and the call merely sleeps.
    poll(&entry, console.InputFd() >= 0 ? 1 : 0, 10);
  }
  return "";
}

TEST(TtyConsole, RawWhileOpenAndPutBackAsFoundEvenTwice) {
  TestPty pty;
  const termios found = pty.SlaveSettings();
  ASSERT_TRUE(found.c_lflag & ECHO);

  auto console = ConsoleOn(pty);
  const termios raw = pty.SlaveSettings();
  EXPECT_FALSE(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN));
  EXPECT_FALSE(raw.c_iflag & (IXON | ICRNL | INLCR | IGNCR));
  EXPECT_FALSE(raw.c_oflag & OPOST);

  // The second Restore must find nothing left to do and leave the settings as they were found.
  for (int i = 0; i < 2; ++i) {
    console->Restore();
    const termios back = pty.SlaveSettings();
    EXPECT_EQ(back.c_lflag, found.c_lflag);
    EXPECT_EQ(back.c_iflag, found.c_iflag);
    EXPECT_EQ(back.c_oflag, found.c_oflag);
  }
}

TEST(TtyConsole, OneWriteShowsThePcScreen) {
  TestPty pty;
  auto console = ConsoleOn(pty, true);
  // The clear is split between the two writes, yet the home still follows it.
  console->Write("\x1b[0;1;37;44m\x1b[2");
  console->Write("J\xab\xdb\r\n");
  const std::string expected = "\x1b[0;1;37;44m\x1b[2J\x1b[H½█\r\n";
  EXPECT_EQ(pty.ReadAtMaster(expected.size()), expected);
}

TEST(TtyConsole, KeysArriveAsPcKeys) {
  TestPty pty;
  auto console = ConsoleOn(pty);
  pty.SendFromMaster("\x1b[A\x7f\rq");
  // Arrow up is a zero byte and then the scan code 0x48, which is 'H'. The length is given because
  // a C string would end at the zero.
  EXPECT_EQ(NextKey(*console), std::string("\0H", 2));
  EXPECT_EQ(NextKey(*console), "\b");
  EXPECT_EQ(NextKey(*console), "\r");
  EXPECT_EQ(NextKey(*console), "q");
  EXPECT_EQ(console->ReadKey(), "");
}

TEST(TtyConsole, EscapeAloneIsTheEscapeKeyOnceItsShortPauseIsDue) {
  TestPty pty;
  auto console = ConsoleOn(pty);
  // Infinity means that no key is pending, so a wait may last until input comes.
  EXPECT_EQ(console->KeyDueIn(), std::numeric_limits<double>::infinity());
  pty.SendFromMaster("\x1b");
  pollfd entry{console->InputFd(), POLLIN, 0};
  ASSERT_EQ(poll(&entry, 1, 2000), 1);
  EXPECT_EQ(console->ReadKey(), "") << "the start of a sequence, perhaps";
  const double due = console->KeyDueIn();
  EXPECT_GT(due, 0);
  EXPECT_LE(due, 0.05) << "a wait for keys ends when the lone ESC is due, not on a timer";
  std::this_thread::sleep_for(std::chrono::duration<double>(due));
  EXPECT_EQ(console->ReadKey(), "\x1b");
  EXPECT_EQ(console->KeyDueIn(), std::numeric_limits<double>::infinity());
}

TEST(TtyConsole, UnknownSequenceNeverBecomesLetters) {
  TestPty pty;
  auto console = ConsoleOn(pty);
  pty.SendFromMaster("\x1b[24~z");
  // The whole sequence is swallowed: neither "24" nor "~" may come out as keys before the z.
  EXPECT_EQ(NextKey(*console), "z");
}

TEST(TtyConsole, AltAndAKeyIsThePcsAltKey) {
  TestPty pty;
  auto console = ConsoleOn(pty);
  pty.SendFromMaster("\x1bq");
  // 0x10 is the PC scan code of the Q key.
  EXPECT_EQ(NextKey(*console), std::string("\0\x10", 2));
}

TEST(TtyConsole, WhatTheTerminalSendsOfItsOwnIsNoKey) {
  TestPty pty;
  auto console = ConsoleOn(pty);
  // A reply about the background colour, a mouse report with its three bytes after the M, and the
  // marks around pasted text. Only the pasted z is a key.
  pty.SendFromMaster("\x1b]11;rgb:0000/0000/0000\x1b\\\x1b[M E!\x1b[200~z\x1b[201~");
  EXPECT_EQ(NextKey(*console), "z");
  EXPECT_EQ(NextKey(*console, 200), "");
}

TEST(TtyConsole, ScreenThatGoesAwayNeitherEndsNorHoldsTheRun) {
  TestPty pty;
  auto console = ConsoleOn(pty);
  pty.CloseMaster();
  const auto start = std::chrono::steady_clock::now();
  console->Write(std::string(100000, 'x'));
  console->Write("more");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_EQ(console->ReadKey(), "");
  // With no descriptor to offer, callers stop polling a terminal that has hung up and would be
  // ready at once each time.
  EXPECT_EQ(console->InputFd(), -1);
  EXPECT_TRUE(console->Gone());
}

TEST(TtyConsole, AHungUpKeyboardIsGoneBeforeAnyRead) {
  TestPty pty;
  auto console = ConsoleOn(pty);
  EXPECT_FALSE(console->Gone());
  pty.CloseMaster();
  // No ReadKey comes before this, so the hang-up has to be noticed by Gone itself.
  EXPECT_TRUE(console->Gone());
}

TEST(TtyConsole, ScreenThatStopsReadingDoesNotHoldTheRun) {
  TestPty pty;
  auto console = ConsoleOn(pty);
  const auto start = std::chrono::steady_clock::now();
  // One MiB is far more than a pseudo-terminal buffers, so a plain blocking write would never
  // return here.
  console->Write(std::string(1 << 20, 'x'));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST(TtyConsole, FatalSignalPutsTheTerminalBack) {
  TestPty pty;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto console = ConsoleOn(pty);
    // abort runs no destructors, so the settings can only be put back on the way through the
    // signal.
    abort();
  }
  int status = 0;
  pid_t done = 0;
  // Waits at most 500 * 10 ms, about five seconds, so a child that hangs fails the test instead of
  // blocking it.
  for (int i = 0; i < 500 && done == 0; ++i) {
    done = waitpid(child, &status, WNOHANG);
    if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (done == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the child did not end";
  }
  ASSERT_TRUE(WIFSIGNALED(status));
  // The child still has to die of the signal itself, so that its parent learns the true cause.
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  EXPECT_TRUE(pty.SlaveSettings().c_lflag & ECHO);
  EXPECT_TRUE(pty.SlaveSettings().c_lflag & ICANON);
}

// What reaches the master while the console is given, now and then, the chance to send what
// waits: until `wanted` bytes came or nothing more came for two seconds.
std::string DrainWhileSending(const TestPty& pty, dozey::Console& console, std::size_t wanted) {
  std::string got;
  for (int idle = 0; got.size() < wanted && idle < 200;) {
    console.Write("");
    const std::string more = pty.ReadAtMaster(1, 10);
    idle = more.empty() ? idle + 1 : 0;
    got += more;
  }
  return got;
}

TEST(TtyConsole, OutsideUtf8NoByteOf128To159GoesRaw) {
  TestPty pty;
  auto console = ConsoleOn(pty);
  std::string every;
  for (int b = 128; b < 256; ++b) every += static_cast<char>(b);
  console->Write(every);
  const std::string got = pty.ReadAtMaster(every.size());
  // Each of the 32 bytes from 128 to 159 gives exactly one letter, so the columns on the screen
  // stay right.
  EXPECT_EQ(got.substr(0, 32), "CueaaaaceeeiiiAAEaAooouuyOUcLYPf") << "the letters without accents";
  EXPECT_EQ(got.substr(32), every.substr(32)) << "from 160 on as they are";
  // The C1 controls a retitling needs (CSI, OSC, ST) arrive as letters.
  console->Write("\x9d" "0;pwned\x9c");
  // 0x9d becomes Y and 0x9c becomes L, as in the string above, so the title text is merely shown.
  EXPECT_EQ(pty.ReadAtMaster(9), "Y0;pwnedL");
}

TEST(TtyConsole, AFormFeedClearsTheScreen) {
  TestPty pty;
  auto console = ConsoleOn(pty);
  console->Write("old\x0cnew");
  const std::string expected = "old\x1b[2J\x1b[Hnew";
  EXPECT_EQ(pty.ReadAtMaster(expected.size()), expected);
}

TEST(TtyConsole, AScreenThatTakesNothingForAWhileLosesNothing) {
  TestPty pty;
  auto console = ConsoleOn(pty);
  std::string sent;
  for (int line = 0; line < 3000; ++line) {
    const std::string text = "\x1b[0;1;3" + std::to_string(line % 8) + ";40mline " +
                             std::to_string(line) + " of the screen\r\n";
    // The 3000 lines come to about 110,000 bytes, all of which must be kept until the master
    // reads.
    console->Write(text);  // nobody reads the terminal meanwhile
    sent += text;
  }
  EXPECT_EQ(DrainWhileSending(pty, *console, sent.size()), sent);
}

TEST(TtyConsole, AScreenThatNeverReadsKeepsOnlyTheNewestWholeScreens) {
  TestPty pty;
  auto console = ConsoleOn(pty);
  std::string last;
  for (int screen = 0; screen < 2000; ++screen) {
    // Each screen begins with a clear, which makes everything before it dispensable. One has 1016
    // bytes, so all 2000 come to about two million.
    last = "\x1b[2J\x1b[0;1;3" + std::to_string(screen % 8) + ";40m" +
           std::string(1000, static_cast<char>('a' + screen % 26));
    console->Write(last);
  }
  // More is asked for than will come, so the drain ends after its two idle seconds.
  const std::string got = DrainWhileSending(pty, *console, 2000 * 1004);
  EXPECT_LT(got.size(), 1024u * 1024) << "whole screens were dropped, not kept without end";
  // The home is put in after the four bytes of the clear, as the filter does.
  const std::string newest = "\x1b[2J\x1b[H" + last.substr(4);
  ASSERT_GE(got.size(), newest.size());
  EXPECT_EQ(got.substr(got.size() - newest.size()), newest);
  // Where it resumed, a sequence cut short is cancelled and the colour in force is set again.
  const std::size_t resumed = got.find('\x18');
  ASSERT_NE(resumed, std::string::npos);
  EXPECT_EQ(got.substr(resumed + 1, 13).substr(0, 2), "\x1b[");
  // The first clear after the cut comes right behind the m that ends the colour, so what was kept
  // starts with a whole screen.
  EXPECT_EQ(got.find("\x1b[2J", resumed + 1), got.find("m", resumed + 1) + 1);
}

TEST(TtyConsole, EndsInPlainColoursOnAFreshLine) {
  struct Case {
    const char* shown;
    const char* then;
  };
  // The line end is added only when the cursor is not on a fresh line. In the last case the rows
  // were already released by the text itself, so no second release is sent.
  for (const Case& c : {Case{"\x1b[0;1;31;40mYour command, Ann", "\x1b[0m\r\n"},
                        Case{"\x1b[0;1;31;40mdone\r\n", "\x1b[0m"},
                        Case{"line\r\n\x1b" "7\x1b[25;1Hstatus\x1b" "8", "\x1b[0m"},
                        Case{"\x1b[2J", "\x1b[0m"},
                        Case{"\x1b[2J\x1b[5;30Hx", "\x1b[0m\r\n"},
                        // Rows kept for the status row scroll whole again, the cursor left be.
                        Case{"line\r\n\x1b" "7\x1b[1;24r\x1b[25;1Hstatus\x1b" "8",
                             "\x1b" "7\x1b[r\x1b" "8\x1b[0m"},
                        Case{"\x1b[1;24r\x1b[r", "\x1b[0m\r\n"}}) {
    TestPty pty;
    auto console = ConsoleOn(pty);
    console->Write(c.shown);
    console->Restore();
    // A second Restore must not send the ending again.
    console->Restore();
    std::string expected = c.shown;
    if (expected.find("\x1b[2J") != std::string::npos) {
      expected.insert(expected.find("\x1b[2J") + 4, "\x1b[H");
    }
    expected += c.then;
    // One byte more than expected is asked for, so that anything sent in excess shows up.
    EXPECT_EQ(pty.ReadAtMaster(expected.size() + 1, 300), expected) << c.shown;
  }
}

}  // namespace
