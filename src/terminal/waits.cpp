#include <algorithm>

#include "platform/process/signals.h"
#include "terminal/terminal.h"

namespace dozey {

void Terminal::WaitUntil(double deadline, Watch wanted, int also_readable) {
  std::vector<Watched> watched;
  // A line or a terminal already lost is left out: it would wake every wait at once.
  if (!LocalMode && !link_->CarrierLost()) watched = link_->Watches(wanted);
  double seconds = deadline - clock_.MonotonicSeconds();
  if (wanted == Watch::Input) {
    watched.push_back({console_->InputFd(), Watch::Input});
    seconds = std::min(seconds, console_->KeyDueIn());
    if (!LocalMode) seconds = std::min(seconds, CallerKeyDueIn());
  } else if (LocalMode && !console_->Gone()) {
    watched.push_back({console_->InputFd(), Watch::HangUp});
  }
  // A sysop's screen that was slow to take the last flush gets the rest as soon as it can:
  // what fits goes now, and room for more ends the wait.
  if (console_attached_ && console_->HeldOutputFd() >= 0) console_->Write({});
  watched.push_back({console_->HeldOutputFd(), Watch::Room});
  watched.push_back({also_readable, Watch::Input});
  clock_.Wait(watched, std::max(0.0, seconds));
}

void Terminal::WaitForInput(double deadline) {
  Flush();
  // The last read may have found the line ended; the wait must not begin without it.
  CheckCarrier();
  WaitUntil(deadline, Watch::Input);
}

void Terminal::WaitForRoom() {
  // Once the return to the host holds on, a signal to end is not kept waiting either.
  if (time_limit_end_ <= clock_.MonotonicSeconds() || (holding_on_ && StopSignalled())) {
    // The caller paused the screen until the time ran out: nothing more can reach the caller,
    // so the sysop alone sees why the visit ends. Once the return to the host holds on, it
    // carries on without the caller's screen instead, as does the time-up message itself.
    caller_cut_off_ = true;
    remote_out_.clear();
    if (!holding_on_ && !time_expiring_) TimeExpired();
    return;
  }
  WaitUntil(time_limit_end_, Watch::Room);
}

}  // namespace dozey
