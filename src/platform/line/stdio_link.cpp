#include "platform/line/stdio_link.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>

#include "platform/line/expanding_send.h"
#include "platform/process/fd_io.h"
#include "platform/line/line_send.h"
#include "platform/line/receive_buffer.h"
#include "platform/process/signal_flags.h"
#include "platform/line/telnet_input.h"
#include "platform/process/terminal_settings.h"

namespace dozey {

namespace {

constexpr unsigned char kXon = 0x11;
constexpr unsigned char kXoff = 0x13;
constexpr unsigned char kIac = 255;
constexpr unsigned char kWill = 251;
constexpr unsigned char kEcho = 1;
constexpr unsigned char kSuppressGoAhead = 3;

// The door echoes what it takes and sends no go-aheads: a telnet client that hears so leaves
// its line mode and its own echo.
constexpr char kTelnetOffer[] = {static_cast<char>(kIac), static_cast<char>(kWill),
                                 static_cast<char>(kEcho), static_cast<char>(kIac),
                                 static_cast<char>(kWill), static_cast<char>(kSuppressGoAhead)};
constexpr double kOfferSeconds = 2;

// Purging, or reading through what comes while the screen is paused, stops after this much at
// a time, so a caller who never stops sending cannot hold it up.
constexpr int kMostBytesPurged = 256 * 1024;

bool IsSocket(int fd) {
  struct stat status {};
  return fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode);
}

// The board's terminal as a door's line: raw, but the caller's XOFF and XON still pause and
// resume the screen, as the driver does it.
void MakeRawLine(termios& settings) {
  MakeRawConsole(settings);
  settings.c_iflag |= IXON;
}

class StdioLink : public Link {
 public:
  StdioLink(Descriptor in, Descriptor out, bool telnet)
      : in_(std::move(in)),
        out_(std::move(out)),
        socket_(IsSocket(in_.fd())),
        telnet_(telnet && socket_) {
    in_settings_ = TerminalSettings::Change(in_.fd(), MakeRawLine);
    if (!in_settings_ || !SameDevice(in_.fd(), out_.fd())) {
      out_settings_ = TerminalSettings::Change(out_.fd(), MakeRawLine);
    }
    if (telnet_) {
      const std::string_view offer(kTelnetOffer, sizeof kTelnetOffer);
      if (WriteWithin(out_, offer, kOfferSeconds).gone) ended_ = true;
    }
  }
  ~StdioLink() override { Close(); }

  bool CarrierLost() override {
    if (!ended_ && HungUp(in_.fd())) ended_ = true;
    return ended_ || HangUpSignalled();
  }

  bool CarrierKnownLost() override { return ended_ || HangUpSignalled(); }

  int ReadByte() override {
    if (!socket_) return received_.Take(in_, ended_);
    if (!kept_.empty()) {
      const unsigned char byte = kept_.front();
      kept_.pop_front();
      return byte;
    }
    return NextCallerByte();
  }

  std::vector<Watched> Watches(Watch wanted) const override {
    if (ended_) return {};
    received_.LookAgain();
    // Paused by the caller: only the caller's XON gives room again.
    if (wanted == Watch::Room && paused_) return {{in_.fd(), Watch::Input}};
    // A hang-up shows on the caller's input; room on the output.
    if (wanted == Watch::Room) return {{out_.fd(), Watch::Room}, {in_.fd(), Watch::HangUp}};
    return {{in_.fd(), wanted}};
  }

  SendResult Send(std::string_view bytes) override {
    if (!socket_) return SendOnLine(out_, bytes, ended_);
    // What came meanwhile may hold the XON; the keys in it are kept for later, as many as a
    // sysop's backlog holds. What comes beyond that is lost, as on a UART whose buffer is full;
    // the first key after the XON is kept whatever came before it.
    for (int i = 0; paused_ && i < kMostBytesPurged; ++i) {
      const int byte = NextCallerByte();
      if (byte < 0) break;
      if (kept_.size() < kMostKeptWhilePaused || !paused_) kept_.push_back(byte);
    }
    if (paused_) return {0, ended_ ? SendOutcome::Refused : SendOutcome::Held};
    if (!telnet_) return SendOnLine(out_, bytes, ended_);
    return telnet_out_.Send(bytes, AppendTelnetData, [this](std::string_view line) {
      return SendOnLine(out_, line, ended_);
    });
  }

  void Purge() override {
    if (!socket_) {
      received_.Discard(in_, ended_);
      return;
    }
    // Read through, not thrown away unread: a telnet command or an XON among it still counts.
    kept_.clear();
    for (int i = 0; i < kMostBytesPurged && NextCallerByte() >= 0; ++i) {
    }
  }

  void Close() override {
    if (out_settings_) out_settings_->Restore();
    if (in_settings_) in_settings_->Restore();
    out_settings_.reset();
    in_settings_.reset();
    in_.Close();
    out_.Close();
    ended_ = true;
  }

 private:
  // The caller's next byte on a socket, past telnet commands (where it carries telnet) and the
  // XOFF and XON that pause and resume the screen; -1 when none has come.
  int NextCallerByte() {
    for (;;) {
      const int byte = received_.Take(in_, ended_);
      if (byte < 0) return -1;
      const int data = telnet_ ? telnet_in_.Feed(static_cast<unsigned char>(byte)) : byte;
      if (data == kXoff || data == kXon) {
        paused_ = data == kXoff;
      } else if (data >= 0) {
        return data;
      }
    }
  }

  Descriptor in_;
  Descriptor out_;
  // A socket is the caller's TCP connection as it came, telnet and all, unless the settings say
  // the board has dealt with telnet; a board's terminal never carries telnet.
  bool socket_;
  bool telnet_;
  std::unique_ptr<TerminalSettings> in_settings_;
  std::unique_ptr<TerminalSettings> out_settings_;
  mutable ReceiveBuffer received_;  // looks again as a wait on the line begins
  TelnetInput telnet_in_;
  ExpandingSend telnet_out_;
  bool paused_ = false;  // the caller's XOFF came and no XON since
  std::deque<unsigned char> kept_;  // keys that came while the screen was paused
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<Link> MakeStdioLink(Descriptor in, Descriptor out, bool telnet) {
  return std::make_unique<StdioLink>(std::move(in), std::move(out), telnet);
}

std::unique_ptr<Link> OpenStandardStreamsLink(bool telnet) {
  return MakeStdioLink(OwnDescriptor(STDIN_FILENO, O_RDONLY),
                       OwnDescriptor(STDOUT_FILENO, O_WRONLY), telnet);
}

}  // namespace dozey
