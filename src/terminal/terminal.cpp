#include <algorithm>
#include <limits>

#include "platform/process/signal_flags.h"
#include "terminal/error_log.h"
#include "terminal/terminal.h"
#include "terminal/text.h"

namespace dozey {

namespace {

constexpr long kSpeeds[] = {300, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

}  // namespace

int PortNumber(std::string_view com_port) {
  const double port = LeadingNumber(com_port);
  if (!(port >= 1)) return 0;
  return port >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                 : static_cast<int>(port);
}

bool IsSerialSpeed(long baud_rate) {
  return std::find(std::begin(kSpeeds), std::end(kSpeeds), baud_rate) != std::end(kSpeeds);
}

Terminal::Terminal(Clock& clock, LinkOpener& links)
    : clock_(clock), links_(links), console_(MakeNullConsole()), link_(MakeNoPortLink()) {}

Terminal::~Terminal() = default;

void Terminal::AttachConsole(std::unique_ptr<Console> console) {
  console_ = std::move(console);
  run_ = Run::ConsoleAlone;
}

void Terminal::OpenConnection(long baud_rate, std::string_view com_port,
                              std::string_view comm_driver) {
  // The board's own connection leaves the sysop no console of the visit's own.
  if (console_->InputFd() >= 0) sysop_keys_.AtTheConsole();
  if (baud_rate == 0) {
    run_ = Run::Local;
    return;
  }
  LinkRequest request;
  request.port = PortNumber(com_port);
  request.speed = baud_rate;
  request.internal = comm_driver == "INTERNAL";
  // Only a COM line of our own runs at the drop file's speed; the board's connection is
  // already set up and its speed is only shown.
  if (request.internal && !IsSerialSpeed(baud_rate)) PortNotOpened("Invalid Baudrate Error!  ");
  link_ = links_.Open(request);
  run_ = request.port == 0 ? Run::NoPort : Run::Line;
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
  if (visit_end_.HoldingOn()) return;
  // Where keys come from the sysop's terminal alone, it is the caller's: it going away, or
  // having no keyboard at all, is a hang-up.
  if (StopSignalled()) {
    visit_end_.EndedBy(VisitEnd::Cause::Stop);
    ExitDoor();
  }
  if (TerminalTakenAgain() && sysop_keys_.AtConsole()) DrawSysopScreenAgain();
  if (KeyboardIsTheCallers() && (HangUpSignalled() || console_->Gone())) {
    visit_end_.EndedBy(VisitEnd::Cause::HangUp);
    ExitDoor();
  }
  if (LocalVisit()) return;
  if (ask_the_line ? link_->CarrierLost() : link_->CarrierKnownLost()) CarrierDropped();
}

void Terminal::CarrierDropped() {
  visit_end_.EndedBy(VisitEnd::Cause::HangUp);
  sender_.Drop();
  SetLocalForeground(12);
  WriteLocalLine("");
  WriteLocalLine(CenterText("(**CARRIER DROPPED**)"));
  SetLocalForeground(7);
  ClearStatusRow();  // the caller it named has gone
  ExitDoor();
}

bool Terminal::CallerGoneAtTheEnd() {
  return visit_end_.HoldingOn() && !LocalVisit() && link_->CarrierKnownLost();
}

void Terminal::ExitDoor() { throw DoorExit{}; }

void Terminal::StopHoldingOn() {
  visit_end_.HandOver();
  // The visit is the host's again, and so is row 25: the last clear leaves the screen clear.
  status_row_.Clear();
}

void Terminal::LogFatalError(const std::string& error_text) {
  visit_end_.EndedBy(VisitEnd::Cause::Error);
  LogErrorLine(clock_, error_text);
  ExitDoor();
}

void Terminal::LogNotice(const std::string& text) { LogErrorLine(clock_, text); }

}  // namespace dozey
