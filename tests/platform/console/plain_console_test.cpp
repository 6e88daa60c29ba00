/*
 * Feeds the plain console through one pipe and reads what it printed from another. Output tests
 * keep the console in an inner block, so that its write end is closed before ReadAll looks for the
 * end of the bytes. Key tests write to the other pipe and pick up one key at a time with NextKey.
 */
#include "platform/console/plain_console.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <string>

namespace {

// A pipe whose ends close with the test.
struct Pipe {
  Pipe() {
    if (pipe(fds) != 0) throw std::runtime_error("no pipe");
  }
  ~Pipe() {
    for (int fd : fds) {
      if (fd >= 0) close(fd);
    }
  }
  // Leaves -1 behind, so the destructor does not close a descriptor that now belongs to someone
  // else.
  int Take(int end) { return std::exchange(fds[end], -1); }
  int fds[2];
};

std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[256];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  return bytes;
}

// Waits on the console's keys as a set-up question does; "" once no key can come.
std::string NextKey(dozey::Console& console) {
  // 200 rounds of up to 10 ms make about two seconds; "<waiting>" then tells a silent console from
  // one at its end.
  for (int i = 0; i < 200; ++i) {
    std::string key = console.ReadKey();
    if (!key.empty() || console.InputFd() < 0) return key;
    pollfd entry{console.InputFd(), POLLIN, 0};
    poll(&entry, 1, 10);
  }
  return "<waiting>";
}

TEST(PlainConsole, WritesPlainLinesWithoutTheScreensSequences) {
  Pipe keys;
  Pipe out;
  {
    dozey::PlainConsole console(dozey::Descriptor(keys.Take(0), false),
                                dozey::Descriptor(out.Take(1), false), false);
    // The lone ESC at the end belongs to the "[0;31;40m" of the next call, so the filter must keep
    // its state between writes.
    console.Write("\x1b[2J\x1b[3;1HDOZEY is already installed!\r\n\x1b");
    console.Write("[0;31;40mWaiting\x1b" "7 for\x1b" "8 it\r\n");
  }
  EXPECT_EQ(ReadAll(out.fds[0]), "DOZEY is already installed!\nWaiting for it\n");
}

TEST(PlainConsole, NoByteOfAStringSequenceIsText) {
  Pipe keys;
  Pipe out;
  {
    dozey::PlainConsole console(dozey::Descriptor(keys.Take(0), false),
                                dozey::Descriptor(out.Take(1), false), false);
    // Three kinds of string: a title ended by BEL, then two ended by ESC and a backslash.
    console.Write("\x1b]0;a title\aDOZEY\x1bPq#0\x1b\\ is\x1b_x\x1b\\ installed\r\n");
  }
  EXPECT_EQ(ReadAll(out.fds[0]), "DOZEY is installed\n");
}

TEST(PlainConsole, KeysComeFromAPipeUntilItsEnd) {
  Pipe keys;
  Pipe out;
  dozey::PlainConsole console(dozey::Descriptor(keys.Take(0), false),
                              dozey::Descriptor(out.Take(1), false), false);
  // Six bytes give five keys: CR LF counts as one Enter, and so does a bare LF.
  ASSERT_EQ(write(keys.fds[1], "Yn\r\nN\n", 6), 6);
  close(keys.Take(1));
  for (const char* key : {"Y", "n", "\r", "N", "\r"}) EXPECT_EQ(NextKey(console), key);
  EXPECT_EQ(NextKey(console), "");
  EXPECT_LT(console.InputFd(), 0) << "the end of the input is the end of the keys";
}

TEST(PlainConsole, TextPlacedElsewhereIsALineOfItsOwnAndBlankingOutIsNone) {
  Pipe keys;
  Pipe out;
  {
    dozey::PlainConsole console(dozey::Descriptor(keys.Take(0), false),
                                dozey::Descriptor(out.Take(1), false), false);
    // An uninstall's answer, then a wait for a lock at row 20, blanked out, then its lines.
    console.Write("Erase dozey files? (Y/N) \x1b[KY\r\n");
    console.Write("\x1b[20;50HWaiting for file access... \x1b[20;50HDenied.... inform your sysop !");
    // Thirty blanks cover the thirty characters of "Denied.... inform your sysop !" and must not
    // add a line.
    console.Write("\x1b[20;50H" + std::string(30, ' ') + "\x1b[6;1HDOZEY.DTE - erased\r\n");
    console.Write("  indented\r\n");
  }
  EXPECT_EQ(ReadAll(out.fds[0]),
            "Erase dozey files? (Y/N) Y\nWaiting for file access...\n"
            "Denied.... inform your sysop !\nDOZEY.DTE - erased\n  indented\n");
}

}  // namespace
