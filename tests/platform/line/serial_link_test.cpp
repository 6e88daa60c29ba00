/*
 * Runs serial links against a pseudo-terminal, where the test plays the caller at the master end
 * and the link opens the slave end as a port. It covers the bytes carried, the line settings, flow
 * control, hanging up, purging and ports that have no usable device. Sends do not block: they
 * report Taken, Held or Refused, and a caller that is held waits on the descriptors from Watches.
 * The fixture maps port 1 to its own pseudo-terminal, and tests add other ports before opening
 * them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "link_test_kit.h"
#include "platform/line/link.h"
#include "platform/files/settings.h"
#include "support/platform_test_kit.h"

namespace {

using dozey::LinkRequest;

class SerialLink : public testing::Test {
 protected:
  SerialLink() { settings.com_devices[1] = pty.slave_path(); }

  std::unique_ptr<dozey::Link> Open(int port = 1, long speed = 38400) {
    // The opener is a temporary and is gone once this returns, so the link has to work without it.
    return dozey::MakeLinkOpener(settings)->Open(LinkRequest{port, speed, true});
  }

  TestPty pty;
  dozey::Settings settings;
};

TEST_F(SerialLink, BytesGoBothWaysUnchanged) {
  auto link = Open();
  std::string every_byte;
  for (int b = 0; b < 256; ++b) {
    if (b != 0x11 && b != 0x13) every_byte += static_cast<char>(b);  // XON and XOFF steer
  }
  pty.SendFromMaster(every_byte);
  EXPECT_EQ(ReceiveFrom(*link, every_byte.size()), every_byte);
  EXPECT_EQ(link->Send(every_byte).taken, every_byte.size());
  EXPECT_EQ(pty.ReadAtMaster(every_byte.size()), every_byte);
  EXPECT_FALSE(link->CarrierLost());
}

TEST_F(SerialLink, LineIsRaw8N1WithFlowControlWhileOpenAndPutBackExactlyAsFound) {
  // A getty or board that set HUPCL relies on it to hang the modem up after the visit.
  termios with_hang_up = pty.SlaveSettings();
  with_hang_up.c_cflag |= HUPCL;
  // Set through the test's own slave descriptor before the link opens, so that the link finds
  // HUPCL on and has something to put back.
  ASSERT_EQ(tcsetattr(pty.slave(), TCSANOW, &with_hang_up), 0);
  const termios found = pty.SlaveSettings();
  ASSERT_TRUE(found.c_cflag & HUPCL);
  auto link = Open(1, 9600);
  const termios open = pty.SlaveSettings();
  EXPECT_EQ(open.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  // HUPCL is off while the link is open, though it was on before; the comparison after Close shows
  // that it comes back.
  EXPECT_FALSE(open.c_cflag & (PARENB | CSTOPB | HUPCL));
  EXPECT_TRUE(open.c_cflag & CRTSCTS);
  EXPECT_EQ(open.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
  EXPECT_FALSE(open.c_iflag & (ICRNL | ISTRIP));
  EXPECT_FALSE(open.c_lflag & (ECHO | ICANON | ISIG));
  EXPECT_FALSE(open.c_oflag & OPOST);
  EXPECT_EQ(cfgetospeed(&open), static_cast<speed_t>(B9600));

  link->Close();
  // A second Close must do no harm, and the settings are read after both calls.
  link->Close();
  const termios back = pty.SlaveSettings();
  EXPECT_EQ(back.c_cflag, found.c_cflag);
  EXPECT_EQ(back.c_iflag, found.c_iflag);
  EXPECT_EQ(back.c_lflag, found.c_lflag);
  EXPECT_EQ(back.c_oflag, found.c_oflag);
}

TEST_F(SerialLink, CarrierIsLostWhenTheOtherSideHangsUp) {
  auto link = Open();
  EXPECT_FALSE(link->CarrierLost());
  pty.CloseMaster();
  // The loss may take a moment to show, so this keeps reading the link until it is reported or two
  // seconds have passed.
  EXPECT_TRUE(CarrierGoesWithin(*link));
  EXPECT_EQ(link->Send("x").outcome, dozey::SendOutcome::Refused);
  EXPECT_TRUE(link->Watches(dozey::Watch::Input).empty()) << "a lost line wakes no wait";
}

TEST_F(SerialLink, CallerXoffHoldsTheLineWithoutWaitingAndXonReleasesIt) {
  auto link = Open();
  pty.SendFromMaster("\x13");
  ReceiveFrom(*link, 1, 100);  // lets the stop reach the line
  dozey::SendResult sent;
  int sends = 0;
  const auto start = std::chrono::steady_clock::now();
  // Fills the line's buffers until a send is not taken. The limit of 1000 sends, about 4 MB, ends
  // the loop if XOFF has no effect, and the check for Held then fails.
  do {
    sent = link->Send(std::string(4096, 'x'));
  } while (sent.outcome == dozey::SendOutcome::Taken && ++sends < 1000);
  EXPECT_EQ(sent.outcome, dozey::SendOutcome::Held) << "the held line kept taking bytes";
  // Send has to return when the line is held; waiting for room is left to the caller.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_FALSE(link->CarrierLost());
  EXPECT_EQ(PollOn(link->Watches(dozey::Watch::Room), 50), 0) << "no room while held";

  pty.SendFromMaster("\x11");
  EXPECT_GT(PollOn(link->Watches(dozey::Watch::Room), 2000), 0) << "XON wakes the wait";
  // Asks for far more than was sent, so that the queued bytes are drained and there is room for
  // the next send.
  pty.ReadAtMaster(1 << 30, 300);
  EXPECT_EQ(link->Send("more").outcome, dozey::SendOutcome::Taken);
}

TEST_F(SerialLink, HangUpWakesEveryKindOfWait) {
  for (dozey::Watch wanted : {dozey::Watch::Input, dozey::Watch::Room, dozey::Watch::HangUp}) {
    // Each round needs a new pseudo-terminal because the previous one was hung up. It is declared
    // before the link, so the link is destroyed first.
    TestPty line;
    settings.com_devices[1] = line.slave_path();
    auto link = Open();
    if (wanted == dozey::Watch::Room) {
      line.SendFromMaster("\x13");
      ReceiveFrom(*link, 1, 100);
      // Uses up all the room first; otherwise the wait for room would be ready at once and the
      // hang-up would prove nothing.
      while (link->Send(std::string(4096, 'x')).outcome == dozey::SendOutcome::Taken) {
      }
    }
    EXPECT_EQ(PollOn(link->Watches(wanted), 50), 0) << static_cast<int>(wanted);
    line.CloseMaster();
    // poll reports a hang-up whichever events were asked for, so a wait for input or room wakes as
    // well.
    EXPECT_GT(PollOn(link->Watches(wanted), 2000), 0) << static_cast<int>(wanted);
    EXPECT_TRUE(link->CarrierLost());
  }
}

TEST_F(SerialLink, PurgeThrowsAwayWhatWasReceived) {
  auto link = Open();
  pty.SendFromMaster("typed ahead");
  // Taking one byte first means the purge must also drop anything the link has read ahead, not
  // just what the system still holds.
  EXPECT_EQ(ReceiveFrom(*link, 1), "t");
  // With no descriptors this is a plain 50 ms sleep, which gives the rest of the text time to
  // arrive.
  poll(nullptr, 0, 50);
  link->Purge();
  EXPECT_EQ(link->ReadByte(), -1);
  pty.SendFromMaster("k");
  EXPECT_EQ(ReceiveFrom(*link, 1), "k");
}

TEST_F(SerialLink, DeviceThatCannotBeOpenedTakesNothingButKeepsItsCarrier) {
  TempDir dir;
  std::ofstream(dir / "plain") << "not a line";
  settings.com_devices[2] = dir / "missing";
  settings.com_devices[3] = dir / "plain";
  // Indexed by port - 2. The missing device gives a message, while for the ordinary file
  // OpenFailure stays empty, although that link refuses bytes too.
  const std::string failures[] = {
      "cannot open " + (dir / "missing") + ": No such file or directory", ""};
  for (int port : {2, 3}) {
    auto link = Open(port);
    EXPECT_EQ(link->OpenFailure(), failures[port - 2]);
    EXPECT_EQ(link->Send("abc").outcome, dozey::SendOutcome::Refused) << port;
    // A device that cannot be used is not reported as a caller who hung up.
    EXPECT_FALSE(link->CarrierLost()) << port;
    EXPECT_EQ(link->ReadByte(), -1) << port;
    EXPECT_TRUE(link->Watches(dozey::Watch::Input).empty()) << port;
  }
}

TEST_F(SerialLink, PortZeroOpensNothingAndTakesEveryByte) {
  for (bool internal : {true, false}) {
    auto link = dozey::MakeLinkOpener(settings)->Open(LinkRequest{0, 2400, internal});
    // Port 0 counts all three bytes as taken, where a port whose device failed to open refuses
    // them.
    EXPECT_EQ(link->Send("abc").taken, 3u);
    EXPECT_FALSE(link->CarrierLost());
    EXPECT_EQ(link->ReadByte(), -1);
    EXPECT_TRUE(link->Watches(dozey::Watch::Input).empty());
  }
  // Confirms that the bytes did not end up on the device set for port 1.
  EXPECT_EQ(pty.ReadAtMaster(1, 50), "");
}

}  // namespace
