#include "platform/line/serial_link.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <cerrno>
#include <cstring>

#include "platform/line/dead_line_link.h"
#include "platform/process/descriptor.h"
#include "platform/process/fd_io.h"
#include "platform/line/line_send.h"
#include "platform/line/modem_watch.h"
#include "platform/line/receive_buffer.h"
#include "platform/process/signal_flags.h"
#include "platform/process/terminal_settings.h"

namespace dozey {

namespace {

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
// neither block on it nor hang the line up itself. HUPCL is off while the door runs, so the
// line stays up whatever ends it; closing puts back what was found, HUPCL included, for the
// getty or board that relies on it.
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

// The real line's modem lines. TIOCMIWAIT sleeps until carrier detect changes; a driver that
// cannot report changes refuses it at once.
class DeviceModemLines : public ModemLines {
 public:
  explicit DeviceModemLines(int fd) : fd_(fd) {}

  bool CarrierUp() override {
    int modem_lines = 0;
    return ioctl(fd_, TIOCMGET, &modem_lines) == 0 && (modem_lines & TIOCM_CAR) != 0;
  }

  Change WaitForChange() override {
    if (ioctl(fd_, TIOCMIWAIT, TIOCM_CD) == 0) return Change::Came;
    return errno == EINTR ? Change::Interrupted : Change::Unsupported;
  }

 private:
  int fd_;
};

class SerialLink : public Link {
 public:
  SerialLink(Descriptor line, std::unique_ptr<TerminalSettings> settings)
      : line_(std::move(line)), settings_(std::move(settings)) {
    // A pseudo-terminal has no modem lines: the caller is gone when the other side hangs up,
    // which the line's own descriptor shows.
    int modem_lines = 0;
    if (ioctl(line_.fd(), TIOCMGET, &modem_lines) == 0) {
      carrier_watch_ = std::make_unique<ModemWatch>(std::make_unique<DeviceModemLines>(line_.fd()));
    }
  }
  ~SerialLink() override { Close(); }

  bool CarrierLost() override {
    if (!ended_ && LineDown()) ended_ = true;
    return ended_ || HangUpSignalled();
  }

  bool CarrierKnownLost() override { return ended_ || HangUpSignalled(); }

  int ReadByte() override { return received_.Take(line_, ended_); }

  std::vector<Watched> Watches(Watch wanted) const override {
    if (ended_) return {};
    return {{line_.fd(), wanted}, {carrier_watch_ ? carrier_watch_->fd() : -1, Watch::Input}};
  }

  SendResult Send(std::string_view bytes) override { return SendOnLine(line_, bytes, ended_); }

  void Purge() override {
    if (line_.valid()) tcflush(line_.fd(), TCIFLUSH);
    received_.Discard(line_, ended_);
  }

  void Close() override {
    carrier_watch_.reset();
    if (settings_) settings_->Restore();
    settings_.reset();
    line_.Close();
    ended_ = true;
  }

 private:
  bool LineDown() {
    if (!carrier_watch_) return HungUp(line_.fd());
    carrier_watch_->Acknowledge();
    int modem_lines = 0;
    if (ioctl(line_.fd(), TIOCMGET, &modem_lines) != 0) return true;
    return (modem_lines & TIOCM_CAR) == 0;
  }

  Descriptor line_;
  std::unique_ptr<TerminalSettings> settings_;
  std::unique_ptr<ModemWatch> carrier_watch_;
  ReceiveBuffer received_;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<Link> OpenSerialLink(const std::string& device, long speed) {
  Descriptor line(open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC), true);
  if (!line.valid()) {
    return MakeDeadLineLink("cannot open " + device + ": " + std::strerror(errno));
  }
  auto settings = TerminalSettings::Change(
      line.fd(), [speed](termios& found) { MakeSerialLine(found, speed); });
  if (!settings) return MakeDeadLineLink("");
  return std::make_unique<SerialLink>(std::move(line), std::move(settings));
}

}  // namespace dozey
