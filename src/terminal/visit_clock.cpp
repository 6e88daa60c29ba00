#include "terminal/visit_clock.h"

#include <algorithm>
#include <cmath>

namespace dozey {

namespace {

// The idle warning comes this long before the end; a time-out too short for it warns halfway.
constexpr double kIdleWarningSeconds = 60;

}  // namespace

void VisitClock::SetTimeLimit(long seconds) {
  time_limit_end_ = std::round(Now() + static_cast<double>(seconds));
}

void VisitClock::SetIdleLimit(long seconds) {
  idle_seconds_ = seconds > 0 ? static_cast<double>(seconds) : 0;
}

bool VisitClock::KeyCame() {
  last_key_at_ = Now();
  const bool warned = idle_warned_;
  idle_warned_ = false;
  return warned;
}

double VisitClock::IdleWarningLead() const {
  return std::min(kIdleWarningSeconds, idle_seconds_ / 2);
}

IdleState VisitClock::CheckIdle() {
  if (idle_seconds_ <= 0) return IdleState::Typing;
  const double idle = Now() - last_key_at_;
  if (idle >= idle_seconds_) return IdleState::Expired;
  if (idle_warned_ || idle < idle_seconds_ - IdleWarningLead()) return IdleState::Typing;
  idle_warned_ = true;
  return IdleState::WarnNow;
}

double VisitClock::KeyWaitDeadline(double deadline) const {
  deadline = std::min(deadline, time_limit_end_);
  if (idle_seconds_ <= 0) return deadline;
  const double end = last_key_at_ + idle_seconds_;
  return std::min(deadline, idle_warned_ ? end : end - IdleWarningLead());
}

}  // namespace dozey
