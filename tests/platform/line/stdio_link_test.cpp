/*
 * Drives the link that MakeStdioLink builds over pipes, a pseudo-terminal and socket pairs, with
 * the test playing the caller at the far end. Bytes written at that end come back through
 * ReceiveFrom, and what the link sends is read there and compared. On a terminal the settings and
 * the pause belong to the terminal itself, while on a socket the link has to work through telnet
 * commands and XOFF in the byte stream. Hang-ups are made by closing the caller's end, so the
 * tests take care over who still holds a copy of each descriptor.
 */
#include "platform/line/stdio_link.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>

#include "link_test_kit.h"
#include "support/platform_test_kit.h"

namespace {

using dozey::Descriptor;

// Owns both ends of a pipe. An end holds -1 once closed, so the destructor can follow an explicit
// close without closing a number that has since been given to another file.
struct Pipe {
  Pipe() {
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  }
  ~Pipe() {
    CloseReader();
    CloseWriter();
  }
  void CloseReader() {
    if (fds[0] >= 0) close(fds[0]);
    fds[0] = -1;
  }
  void CloseWriter() {
    if (fds[1] >= 0) close(fds[1]);
    fds[1] = -1;
  }
  int fds[2] = {-1, -1};
};

// The board's connection as two pipes: what the caller types, and what the caller sees.
class StdioLink : public testing::Test {
 protected:
  StdioLink()
      : link(dozey::MakeStdioLink(Descriptor(DuplicateOf(typed.fds[0]), false),
                                  Descriptor(DuplicateOf(shown.fds[1]), false))) {
    // The link works on duplicates, so the fixture drops its own copies and keeps just the
    // caller's ends.
    typed.CloseReader();
    shown.CloseWriter();
  }

  // The pipes are declared before the link because its initialiser reads their descriptors;
  // members are built in this order and destroyed in reverse.
  Pipe typed;
  Pipe shown;
  std::unique_ptr<dozey::Link> link;
};

TEST_F(StdioLink, BytesGoBothWays) {
  ASSERT_EQ(write(typed.fds[1], "ab\xff", 3), 3);
  EXPECT_EQ(ReceiveFrom(*link, 3), "ab\xff");
  // Five bytes: ESC, [, 2, J and 0xab.
  EXPECT_EQ(link->Send("\x1b[2J\xab").taken, 5u);
  char got[8] = {};
  EXPECT_EQ(read(shown.fds[0], got, sizeof got), 5);
  EXPECT_EQ(std::string(got, 5), "\x1b[2J\xab");
  EXPECT_FALSE(link->CarrierLost());
}

TEST_F(StdioLink, EndOfInputIsAHangUp) {
  ASSERT_EQ(write(typed.fds[1], "x", 1), 1);
  // With its one writer gone the pipe gives end of file, but only after the waiting x.
  // CarrierGoesWithin reads as it waits, so it gets past that byte.
  typed.CloseWriter();
  EXPECT_TRUE(CarrierGoesWithin(*link));
}

TEST_F(StdioLink, BrokenOutputIsAHangUp) {
  struct sigaction previous {};
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  // By default a write to a pipe without a reader kills the process by SIGPIPE. Ignored, the
  // signal leaves a failed write for the link to report.
  sigaction(SIGPIPE, &ignore, &previous);
  shown.CloseReader();
  EXPECT_EQ(link->Send("lost").outcome, dozey::SendOutcome::Refused);
  EXPECT_TRUE(link->CarrierLost());
  sigaction(SIGPIPE, &previous, nullptr);
}

TEST(StdioLinkOnATerminal, RawUntilClose) {
  TestPty pty;
  // Taken before the link exists, as the state Close has to bring back.
  const termios found = pty.SlaveSettings();
  auto link = dozey::MakeStdioLink(dozey::OwnDescriptor(pty.slave(), O_RDONLY),
                                   dozey::OwnDescriptor(pty.slave(), O_WRONLY));
  const termios raw = pty.SlaveSettings();
  EXPECT_FALSE(raw.c_lflag & (ECHO | ICANON | ISIG));
  EXPECT_FALSE(raw.c_oflag & OPOST);
  EXPECT_FALSE(raw.c_iflag & ICRNL);

  // With ICRNL still on, the carriage return would arrive as a second newline. In the other
  // direction, output processing could turn the newline of "line\r\n" into another CR LF pair.
  pty.SendFromMaster("\r\n");
  EXPECT_EQ(ReceiveFrom(*link, 2), "\r\n");
  EXPECT_EQ(link->Send("line\r\n").taken, 6u);
  EXPECT_EQ(pty.ReadAtMaster(6), "line\r\n");

  link->Close();
  const termios back = pty.SlaveSettings();
  EXPECT_EQ(back.c_lflag, found.c_lflag);
  EXPECT_EQ(back.c_oflag, found.c_oflag);
  EXPECT_EQ(back.c_iflag, found.c_iflag);
  EXPECT_EQ(back.c_cflag, found.c_cflag);
}

// Sends until the line stops taking bytes, as a paused screen does; the outcome that ended it.
dozey::SendOutcome SendUntilStopped(dozey::Link& link) {
  dozey::SendResult sent;
  int sends = 0;
  // A line that never pauses ends the loop after 1000 sends, about 4 MB, with Taken, so the
  // caller's check fails instead of hanging.
  do {
    sent = link.Send(std::string(4096, 'x'));
  } while (sent.outcome == dozey::SendOutcome::Taken && ++sends < 1000);
  return sent.outcome;
}

TEST(StdioLinkOnATerminal, TheCallersXoffPausesTheScreenAndXonResumesIt) {
  TestPty pty;
  auto link = dozey::MakeStdioLink(dozey::OwnDescriptor(pty.slave(), O_RDONLY),
                                   dozey::OwnDescriptor(pty.slave(), O_WRONLY));
  // IXON stays on in raw mode, so the terminal itself swallows XOFF (0x13) and XON (0x11) and
  // stops its output; the link never reads either as a key.
  EXPECT_TRUE(pty.SlaveSettings().c_iflag & IXON);
  pty.SendFromMaster("\x13");
  EXPECT_EQ(ReceiveFrom(*link, 1, 100), "") << "XOFF is no key";
  EXPECT_EQ(SendUntilStopped(*link), dozey::SendOutcome::Held);
  EXPECT_EQ(PollOn(link->Watches(dozey::Watch::Room), 50), 0) << "no room while paused";
  pty.SendFromMaster("\x11");
  EXPECT_GT(PollOn(link->Watches(dozey::Watch::Room), 2000), 0) << "XON wakes the wait";
  // Asks for far more than was sent, which drains what went through before the pause and leaves
  // room for the next send.
  pty.ReadAtMaster(1 << 30, 300);
  EXPECT_EQ(link->Send("more").outcome, dozey::SendOutcome::Taken);
}

TEST(StdioLinkOnATerminal, HangUpOfTheTerminalIsLostCarrier) {
  TestPty pty;
  auto link = dozey::MakeStdioLink(dozey::OwnDescriptor(pty.slave(), O_RDONLY),
                                   dozey::OwnDescriptor(pty.slave(), O_WRONLY));
  EXPECT_FALSE(link->CarrierLost());
  pty.CloseMaster();
  EXPECT_TRUE(CarrierGoesWithin(*link));
}

}  // namespace

namespace {

TEST(StdioLinkOnASocket, ThePeerClosingWakesAWaitForAHangUpAndDropsTheCarrier) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  auto link = dozey::MakeStdioLink(Descriptor(DuplicateOf(ends[0]), false),
                                   Descriptor(DuplicateOf(ends[0]), false));
  close(ends[0]);
  EXPECT_EQ(PollOn(link->Watches(dozey::Watch::HangUp), 50), 0);
  EXPECT_FALSE(link->CarrierLost());
  close(ends[1]);
  EXPECT_GT(PollOn(link->Watches(dozey::Watch::HangUp), 2000), 0);
  EXPECT_TRUE(link->CarrierLost());
  // A socket whose peer has closed polls as readable for good, so watching it for input would end
  // each later wait at once.
  EXPECT_TRUE(link->Watches(dozey::Watch::Input).empty());
}

}  // namespace

namespace {

using namespace std::string_view_literals;

// The caller's raw TCP connection, telnet and all, as a socket pair: the test is the caller.
class StdioLinkOnATelnetSocket : public testing::Test {
 protected:
  StdioLinkOnATelnetSocket() {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
      throw std::runtime_error("socketpair failed");
    }
    caller = ends[1];
    link = dozey::MakeStdioLink(Descriptor(DuplicateOf(ends[0]), false),
                                Descriptor(DuplicateOf(ends[0]), false));
    close(ends[0]);
  }
  // This body runs before the members are destroyed, so the link is torn down with its peer
  // already gone.
  ~StdioLinkOnATelnetSocket() override { close(caller); }

  // Returns void because ASSERT_EQ needs it; a failure leaves this function but not the test that
  // called it.
  void Type(std::string_view bytes) const {
    ASSERT_EQ(write(caller, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Gives what has come once it is at least `wanted` bytes, or less after two silent seconds or a
  // close. Extra bytes from the last read stay in, so an exact comparison also catches unwanted
  // output.
  std::string Shown(std::size_t wanted) const {
    std::string got;
    while (got.size() < wanted) {
      pollfd entry{caller, POLLIN, 0};
      if (poll(&entry, 1, 2000) <= 0) break;
      char chunk[4096];
      const ssize_t n = read(caller, chunk, sizeof chunk);
      if (n <= 0) break;
      got.append(chunk, static_cast<std::size_t>(n));
    }
    return got;
  }

  int caller = -1;
  std::unique_ptr<dozey::Link> link;
};

// The sv suffix on the typed bytes keeps the NUL in the subnegotiation from cutting the literal
// short.
TEST_F(StdioLinkOnATelnetSocket, OffersEchoAndNoGoAheadsThenCarriesDataOnly) {
  // IAC WILL ECHO, then IAC WILL SUPPRESS-GO-AHEAD, three bytes each.
  EXPECT_EQ(Shown(6), "\xff\xfb\x01\xff\xfb\x03");
  // DO ECHO, a terminal-type subnegotiation holding IAC IAC, a NOP, a doubled 255 and a
  // WILL NAWS split over two writes.
  Type("a\xff\xfd\x01"
       "b\xff\xfa\x18\x00\xff\xffxterm\xff\xf0"
       "c\xff\xf1"
       "d\xff\xff"
       "e\xff"sv);
  // The literal is split because "\x1ff" would read as one overlong escape.
  Type("\xfb\x1f" "f");
  // Seven bytes are left: a to d, a single 255 from the doubled one, then e and f from either side
  // of the split command.
  EXPECT_EQ(ReceiveFrom(*link, 7, 500), "abcd\xff" "ef");
  // `taken` counts the bytes handed in, three, although four go out because 255 is doubled.
  EXPECT_EQ(link->Send("x\xffy").taken, 3u);
  EXPECT_EQ(Shown(4), "x\xff\xffy");
}

TEST_F(StdioLinkOnATelnetSocket, TheCallersXoffPausesTheScreenAndXonResumesIt) {
  // Takes the opening offers off the socket, so that later output can be compared exactly.
  Shown(6);
  Type("\x13k");
  // The k was typed after XOFF, so once it is read the pause is known to be in force.
  EXPECT_EQ(ReceiveFrom(*link, 1), "k");
  EXPECT_EQ(link->Send("held").outcome, dozey::SendOutcome::Held);
  EXPECT_EQ(PollOn(link->Watches(dozey::Watch::Room), 50), 0) << "no room while paused";
  // XON arrives as input, so a wait for room while paused has to wake on any typed byte; the
  // sender then tries again and may still be held.
  Type("m");
  EXPECT_GT(PollOn(link->Watches(dozey::Watch::Room), 2000), 0) << "a key wakes the wait";
  EXPECT_EQ(link->Send("held").outcome, dozey::SendOutcome::Held) << "only XON resumes";
  Type("\x11n");
  EXPECT_GT(PollOn(link->Watches(dozey::Watch::Room), 2000), 0);
  EXPECT_EQ(link->Send("go").taken, 2u);
  // Neither "held" shows up here: a held send puts nothing on the line, now or later.
  EXPECT_EQ(Shown(2), "go");
  EXPECT_EQ(ReceiveFrom(*link, 2), "mn") << "keys typed while paused are kept, XON is none";
}

}  // namespace

TEST_F(StdioLinkOnATelnetSocket, WhatWaitsWhilePausedIsBoundedAndTheKeyAfterXonComes) {
  Shown(6);
  Type("\x13k");
  ASSERT_EQ(ReceiveFrom(*link, 1), "k");
  // Four times what is kept, offered as fast as the paused line takes it.
  const std::string stream(64 * 1024, '~');
  std::size_t written = 0;
  while (written < 4 * dozey::kMostKeptWhilePaused) {
    // One thread plays both ends, so a blocking send on a full socket could wait forever. When it
    // would block, the loop goes on to link->Send, where the link can take in more input.
    const ssize_t n = send(caller, stream.data(), stream.size(), MSG_DONTWAIT);
    if (n > 0) written += static_cast<std::size_t>(n);
    ASSERT_EQ(link->Send("held").outcome, dozey::SendOutcome::Held);
  }
  // XON comes behind the whole flood, so the link must go on looking for it in bytes it no longer
  // keeps.
  Type("\x11!");
  ASSERT_GT(PollOn(link->Watches(dozey::Watch::Room), 2000), 0);
  EXPECT_EQ(link->Send("go").taken, 2u);
  EXPECT_EQ(Shown(2), "go");
  const std::string kept = ReceiveFrom(*link, dozey::kMostKeptWhilePaused + 1);
  // The excess is dropped, but the key typed after XON is kept on top of a full store.
  EXPECT_EQ(kept, std::string(dozey::kMostKeptWhilePaused, '~') + "!");
  EXPECT_EQ(ReceiveFrom(*link, 1, 100), "") << "nothing beyond the bound comes later";
}
