#include <algorithm>
#include <string>
#include <string_view>

#include "terminal/terminal.h"

namespace dozey {

namespace {

// The warning comes this long before the end; a time-out too short for it warns halfway.
constexpr double kWarningSeconds = 60;

// At the right end of the sysop's status row, which the caller's name and line seldom reach.
constexpr std::string_view kWarning = "Idle: the visit ends soon";
constexpr int kWarningColumn = 81 - static_cast<int>(kWarning.size());

double WarningLead(double idle_seconds) { return std::min(kWarningSeconds, idle_seconds / 2); }

}  // namespace

void Terminal::SetIdleLimit(long seconds) {
  idle_seconds_ = seconds > 0 ? static_cast<double>(seconds) : 0;
  KeyCame();
}

void Terminal::KeyCame() {
  last_key_at_ = clock_.MonotonicSeconds();
  if (!idle_warned_) return;
  idle_warned_ = false;
  WriteLocalAt(25, kWarningColumn, 7, 0, std::string(kWarning.size(), ' '));
}

void Terminal::CheckIdle() {
  if (idle_seconds_ <= 0) return;
  const double idle = clock_.MonotonicSeconds() - last_key_at_;
  if (idle >= idle_seconds_) EndOfTime("Idle Time Has EXPIRED");
  if (idle_warned_ || idle < idle_seconds_ - WarningLead(idle_seconds_)) return;
  idle_warned_ = true;
  // A bell moves nothing on the caller's screen, whatever is on it.
  RingBell();
  WriteLocalAt(25, kWarningColumn, 12, 0, kWarning);
}

double Terminal::KeyWaitDeadline(double deadline) const {
  if (idle_seconds_ <= 0) return deadline;
  const double end = last_key_at_ + idle_seconds_;
  return std::min(deadline, idle_warned_ ? end : end - WarningLead(idle_seconds_));
}

}  // namespace dozey
