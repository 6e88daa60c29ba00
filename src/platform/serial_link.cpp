#include "platform/serial_link.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>

#include "platform/dead_line_link.h"
#include "platform/descriptor.h"
#include "platform/fd_io.h"
#include "platform/receive_buffer.h"
#include "platform/signals.h"
#include "platform/terminal_settings.h"

namespace dozey {

namespace {

// How long one send may wait while flow control holds the line.
constexpr double kSendPatience = 0.25;

speed_t SpeedConstant(long speed) {
  switch (speed) {
    case 300: return B300;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
  }
}

// CLOCAL stays on: the carrier is watched here through the DCD line, so the kernel must
// neither block on it nor hang the line up itself.
void MakeSerialLine(termios& settings, long speed) {
  settings.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXANY | INPCK);
  settings.c_iflag |= IXON | IXOFF;
  settings.c_oflag &= ~OPOST;
  settings.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  settings.c_cflag &= ~(CSIZE | PARENB | CSTOPB | HUPCL);
  settings.c_cflag |= CS8 | CREAD | CLOCAL | CRTSCTS;
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  // An unknown speed keeps the line's own; B0 would hang up.
  const speed_t constant = SpeedConstant(speed);
  if (constant != B0) cfsetspeed(&settings, constant);
}

class SerialLink : public Link {
 public:
  SerialLink(Descriptor line, std::unique_ptr<TerminalSettings> settings)
      : line_(std::move(line)), settings_(std::move(settings)) {
    int modem_lines = 0;
    has_modem_lines_ = ioctl(line_.fd(), TIOCMGET, &modem_lines) == 0;
  }
  ~SerialLink() override { Close(); }

  bool CarrierLost() override {
    if (ended_ || HangUpSignalled()) return true;
    if (has_modem_lines_) {
      int modem_lines = 0;
      if (ioctl(line_.fd(), TIOCMGET, &modem_lines) != 0) return true;
      return (modem_lines & TIOCM_CAR) == 0;
    }
    // A pseudo-terminal has no modem lines: the caller is gone when the other side hangs up.
    return HungUp(line_.fd());
  }

  int ReadByte() override { return received_.Take(line_, ended_); }

  int InputFd() const override { return ended_ ? -1 : line_.fd(); }

  std::size_t Send(std::string_view bytes) override {
    const WriteResult result = WriteWithin(line_, bytes, kSendPatience);
    if (result.gone) ended_ = true;
    return result.written;
  }

  void Purge() override {
    if (line_.valid()) tcflush(line_.fd(), TCIFLUSH);
    received_.Discard(line_, ended_);
  }

  void Close() override {
    if (settings_) settings_->Restore();
    settings_.reset();
    line_.Close();
    ended_ = true;
  }

 private:
  Descriptor line_;
  std::unique_ptr<TerminalSettings> settings_;
  ReceiveBuffer received_;
  bool has_modem_lines_ = false;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<Link> OpenSerialLink(const std::string& device, long speed) {
  Descriptor line(open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC), true);
  if (!line.valid()) return MakeDeadLineLink();
  auto settings = TerminalSettings::Change(
      line.fd(), [speed](termios& found) { MakeSerialLine(found, speed); }, true);
  if (!settings) return MakeDeadLineLink();
  return std::make_unique<SerialLink>(std::move(line), std::move(settings));
}

}  // namespace dozey
