#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/files/files.h"
#include "platform/process/signals.h"
#include "terminal/terminal.h"
#include "terminal/text.h"
#include "terminal/utilities.h"

namespace dozey {

namespace {

constexpr long kSpeeds[] = {300, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// A line that refuses bytes this many times running is given up as a fatal serial error.
constexpr int kRefusedSends = 100;

// At the very end, how long what is still gathered for the caller may wait for a held line.
constexpr double kLastBytesPatience = 2;

}  // namespace

int PortNumber(std::string_view com_port) {
  const double port = LeadingNumber(com_port);
  if (!(port >= 1)) return 0;
  return port >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                 : static_cast<int>(port);
}

Terminal::Terminal(Clock& clock, LinkOpener& links)
    : clock_(clock), links_(links), console_(MakeNullConsole()), link_(MakeNoPortLink()) {}

Terminal::~Terminal() = default;

void Terminal::AttachConsole(std::unique_ptr<Console> console) {
  console_ = std::move(console);
  console_attached_ = true;
}

void Terminal::OpenConnection(long baud_rate, std::string_view com_port,
                              std::string_view comm_driver) {
  if (baud_rate == 0) {
    LocalMode = true;
    keyboard_only_ = true;
    return;
  }
  LinkRequest request;
  request.port = PortNumber(com_port);
  request.speed = baud_rate;
  request.internal = comm_driver == "INTERNAL";
  // Only a COM line of our own runs at the drop file's speed; the board's connection is
  // already set up and its speed is only shown.
  if (request.internal &&
      std::find(std::begin(kSpeeds), std::end(kSpeeds), baud_rate) == std::end(kSpeeds)) {
    PortNotOpened("Invalid Baudrate Error!  ");
  }
  link_ = links_.Open(request);
  port_open_ = true;
  keyboard_only_ = request.port == 0;
  LocalMode = false;
  // Logged as the run's other failures are, two blanks after the reason.
  if (const std::string failure = link_->OpenFailure(); !failure.empty()) {
    PortNotOpened(failure + "  ");
  }
}

void Terminal::PortNotOpened(const std::string& error_text) {
  WriteLocalLine("");
  WriteLocalLine("Error Initializing Port!");
  LogFatalError(error_text);
}

void Terminal::CheckCarrier() { CarrierCheck(true); }

void Terminal::CarrierCheck(bool ask_the_line) {
  if (holding_on_) return;
  // Where keys come from the sysop's terminal alone, it is the caller's: it going away, or
  // having no keyboard at all, is a hang-up.
  if (StopSignalled() || (keyboard_only_ && (HangUpSignalled() || console_->Gone()))) ExitDoor();
  if (LocalMode) return;
  if (ask_the_line ? link_->CarrierLost() : link_->CarrierKnownLost()) CarrierDropped();
}

void Terminal::CarrierDropped() {
  remote_out_.clear();
  SetLocalForeground(12);
  WriteLocalLine("");
  WriteLocalLine(CenterText("(**CARRIER DROPPED**)"));
  SetLocalForeground(7);
  ClearStatusRow();  // the caller it named has gone
  ExitDoor();
}

void Terminal::SetTimeLimit(long seconds) {
  time_limit_end_ = std::round(clock_.MonotonicSeconds() + static_cast<double>(seconds));
}

void Terminal::CheckTime() {
  if (time_limit_end_ > clock_.MonotonicSeconds()) return;
  TimeExpired();
}

void Terminal::TimeExpired() { EndOfTime("Time Has EXPIRED"); }

void Terminal::EndOfTime(std::string_view message) {
  time_expiring_ = true;
  NewLines(2);
  PrintText("\x03" "6" + std::string(message) + "\x03" "0");
  NewLines(2);
  WaitSeconds(2);
  ClearStatusRow();
  ExitDoor();
}

void Terminal::WaitSeconds(int n) {
  const double end = std::round(clock_.MonotonicSeconds()) + n;
  for (;;) {
    CheckCarrier();
    GetKey();
    if (end <= clock_.MonotonicSeconds()) return;
    WaitForInput(end);
  }
}

void Terminal::Delay(int ticks) {
  Flush();
  const double end = clock_.MonotonicSeconds() + ticks / kTicksPerSecond;
  for (double now = clock_.MonotonicSeconds(); now < end; now = clock_.MonotonicSeconds()) {
    WaitUntil(end, Watch::HangUp);
    CheckCarrier();
  }
}

bool Terminal::DelayUnless(int ticks, int fd, const std::function<bool()>& woken) {
  Flush();
  const double end = clock_.MonotonicSeconds() + ticks / kTicksPerSecond;
  for (double now = clock_.MonotonicSeconds(); now < end; now = clock_.MonotonicSeconds()) {
    WaitUntil(end, Watch::HangUp, fd);
    CheckCarrier();
    if (fd >= 0 && woken()) return true;
  }
  return false;
}

void Terminal::Pause(double seconds) { clock_.Wait({}, seconds); }

void Terminal::ClearStatusRow() {
  WriteLocalAt(25, 1, 7, 0, std::string(80, ' '));
  WriteLocal("\x1b[0m");
}

void Terminal::ExitDoor() { throw DoorExit{}; }

void Terminal::PurgeInput() {
  link_->Purge();
  caller_keys_.Clear();
}

void Terminal::HoldOnToTheEnd() {
  CheckCarrier();
  holding_on_ = true;
}

void Terminal::StopHoldingOn() { holding_on_ = false; }

void Terminal::LogFatalError(const std::string& error_text) {
  LogErrorLine(clock_, error_text);
  ExitDoor();
}

void Terminal::Flush() {
  if (console_attached_ && (!local_out_.empty() || console_->HeldOutputFd() >= 0)) {
    console_->Write(local_out_);
    local_out_.clear();
  }
  FlushRemote();
}

bool Terminal::CallerGoneAtTheEnd(bool ask_the_line) {
  return holding_on_ && !LocalMode &&
         (ask_the_line ? link_->CarrierLost() : link_->CarrierKnownLost());
}

void Terminal::FlushRemote() {
  std::size_t done = 0;
  int refused = 0;
  while (done < remote_out_.size()) {
    CheckCarrier();
    if (CallerGoneAtTheEnd(true)) break;
    const SendResult sent = link_->Send(std::string_view(remote_out_).substr(done));
    done += sent.taken;
    if (sent.outcome == SendOutcome::Taken) {
      refused = 0;
    } else if (sent.outcome == SendOutcome::Held && !link_->CarrierLost()) {
      // A caller who paused the screen is waited for, not counted as a failing line.
      WaitForRoom();
    } else if (++refused == kRefusedSends) {
      remote_out_.clear();
      const std::string error_text = "Error Writing Character to Com Port.  ";
      // The caller's screen may have left the sysop's cursor anywhere on its row.
      WriteLocalLine("");
      WriteLocalLine(error_text);
      LogFatalError(error_text);
    }
  }
  remote_out_.clear();
}

void Terminal::Shutdown() {
  if (console_attached_ && !local_out_.empty()) console_->Write(local_out_);
  local_out_.clear();
  // What the caller has not got yet still goes, unless the line is gone or stays held.
  std::size_t done = 0;
  const double give_up = clock_.MonotonicSeconds() + kLastBytesPatience;
  for (int refused = 0; done < remote_out_.size() && refused < kRefusedSends;) {
    if (!LocalMode && link_->CarrierLost()) break;
    const SendResult sent = link_->Send(std::string_view(remote_out_).substr(done));
    done += sent.taken;
    if (sent.outcome == SendOutcome::Held) {
      // A board that signals the end wants the line back now, not after a pause.
      if (StopSignalled() || clock_.MonotonicSeconds() >= give_up) break;
      clock_.Wait(link_->Watches(Watch::Room), give_up - clock_.MonotonicSeconds());
      continue;
    }
    refused = sent.outcome == SendOutcome::Taken ? 0 : refused + 1;
  }
  remote_out_.clear();
  if (port_open_) link_->Close();
  console_->Restore();
}

}  // namespace dozey
