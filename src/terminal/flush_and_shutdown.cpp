#include "platform/process/signal_flags.h"
#include "terminal/terminal.h"

namespace dozey {

namespace {

// At the very end, how long what is still gathered for the caller may wait for a held line.
constexpr double kLastBytesPatience = 2;

}  // namespace

void Terminal::Flush() {
  if (run_ != Run::Unattached && (!local_out_.empty() || console_->HeldOutputFd() >= 0)) {
    console_->Write(local_out_);
    local_out_.clear();
  }
  FlushRemote();
}

void Terminal::FlushRemote() {
  sender_.SendGathered(
      *link_, {.go_on =
                   [this] {
                     // A send the line refuses shows a hang-up at the next look.
                     CarrierCheck(false);
                     return !CallerGoneAtTheEnd();
                   },
               // A caller who paused the screen is waited for, not counted as a failing line;
               // a line that has gone is found by the next look before sending.
               .wait_for_room = [this] { return link_->CarrierLost() || WaitForRoom(); },
               .give_up =
                   [this] {
                     const std::string error_text = "Error Writing Character to Com Port.  ";
                     // The caller's screen may have left the sysop's cursor anywhere on its row.
                     WriteLocalLine("");
                     WriteLocalLine(error_text);
                     LogFatalError(error_text);
                   }});
}

bool Terminal::WaitForRoom() {
  // Once the return to the host holds on, a signal to end is not kept waiting either.
  if (visit_clock_.TimeUp() || (visit_end_.HoldingOn() && StopSignalled())) {
    // The caller paused the screen until the time ran out: nothing more can reach the caller,
    // so the sysop alone sees why the visit ends. Once the return to the host holds on, it
    // carries on without the caller's screen instead, as does the time-up message itself.
    sender_.CutOff();
    if (!visit_end_.HoldingOn() && !visit_end_.TimeExpiring()) TimeExpired();
    return false;
  }
  WaitUntil(visit_clock_.TimeLimitEnd(), Watch::Room);
  return true;
}

void Terminal::Shutdown() {
  if (run_ != Run::Unattached && !local_out_.empty()) console_->Write(local_out_);
  local_out_.clear();
  // What the caller has not got yet still goes, unless the line is gone or stays held.
  const double give_up = clock_.MonotonicSeconds() + kLastBytesPatience;
  sender_.SendGathered(
      *link_, {.go_on = [this] { return LocalVisit() || !link_->CarrierLost(); },
               .wait_for_room =
                   [this, give_up] {
                     // A board that signals the end wants the line back now, not after a pause.
                     if (StopSignalled() || clock_.MonotonicSeconds() >= give_up) return false;
                     clock_.Wait(link_->Watches(Watch::Room), give_up - clock_.MonotonicSeconds());
                     return true;
                   },
               .give_up = [] {}});
  link_->Close();
  console_->Restore();
}

}  // namespace dozey
