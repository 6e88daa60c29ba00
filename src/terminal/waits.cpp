#include <algorithm>
#include <cmath>

#include "terminal/terminal.h"

namespace dozey {

void Terminal::WaitUntil(double deadline, Watch wanted, int also_readable) {
  std::vector<Watched> watched;
  // A line or a terminal already lost is left out: it would wake every wait at once. A wait
  // for a key reads the line when it wakes, which shows a hang-up that woke it; any other
  // wait asks the line first.
  const bool lost = wanted == Watch::Input ? link_->CarrierKnownLost() : link_->CarrierLost();
  if (!LocalVisit() && !lost) watched = link_->Watches(wanted);
  double seconds = deadline - clock_.MonotonicSeconds();
  if (wanted == Watch::Input) {
    watched.push_back({console_->InputFd(), Watch::Input});
    seconds = std::min(seconds, console_->KeyDueIn());
    if (!LocalVisit()) seconds = std::min(seconds, caller_keys_.KeyDueIn());
  } else if (LocalVisit() && !console_->Gone()) {
    watched.push_back({console_->InputFd(), Watch::HangUp});
  }
  // A sysop's screen that was slow to take the last flush gets the rest as soon as it can:
  // what fits goes now, and room for more ends the wait.
  if (console_->HeldOutputFd() >= 0) console_->Write({});
  watched.push_back({console_->HeldOutputFd(), Watch::Room});
  watched.push_back({also_readable, Watch::Input});
  clock_.Wait(watched, std::max(0.0, seconds));
}

void Terminal::WaitForInput(double deadline) {
  Flush();
  // A caller may sit at a prompt for minutes: the room the screens took is not kept through
  // the wait, so the heap's idle pages can go back; the next screen makes it again.
  sender_.ReleaseRoom();
  if (local_out_.empty()) std::string().swap(local_out_);
  // The last read may have found the line ended; the wait must not begin without it.
  CarrierCheck(false);
  WaitUntil(deadline, Watch::Input);
}

void Terminal::WaitForKey(double deadline) {
  WaitForInput(visit_clock_.KeyWaitDeadline(deadline));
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

}  // namespace dozey
