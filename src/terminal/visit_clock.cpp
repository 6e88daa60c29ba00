/*
 * Works out the caller's time left and idle time, and when a wait for a key must next wake. The
 * checks record each warning they give, and KeyWaitDeadline reads those records, so a warning
 * already given wakes no further wait.
 */
#include "terminal/visit_clock.h"

#include <algorithm>
#include <cmath>

namespace dozey {

namespace {

// The idle warning comes this long before the end; a time-out too short for it warns halfway.
constexpr double kIdleWarningSeconds = 60;

// The warnings before the end of the caller's time, latest first.
constexpr double kTimeWarningLeads[] = {60, 120};

}  // namespace

void VisitClock::SetTimeLimit(long seconds) {
  time_limit_end_ = std::round(Now() + static_cast<double>(seconds));
}

void VisitClock::AddTime(double seconds) {
  time_limit_end_ = std::max(Now(), time_limit_end_ + seconds);
  time_warned_lead_ = 1e300;
}

TimeWarning VisitClock::CheckTimeWarning() {
  if (!sysop_watches_) return TimeWarning::None;
  const double left = SecondsLeft();
  // The smallest lead is tried first: with 50 seconds left only the one-minute warning is given,
  // and recording 60 rules out the two-minute one as well.
  for (const double lead : kTimeWarningLeads) {
    if (left > 0 && left <= lead && lead < time_warned_lead_) {
      time_warned_lead_ = lead;
      return lead == 60 ? TimeWarning::OneMinute : TimeWarning::TwoMinutes;
    }
  }
  return TimeWarning::None;
}

double VisitClock::NextTimeWarningAt() const {
  double at = 1e300;
  if (!sysop_watches_) return at;
  for (const double lead : kTimeWarningLeads) {
    if (lead < time_warned_lead_) at = std::min(at, time_limit_end_ - lead);
  }
  return at;
}

long VisitClock::MinutesLeft() const {
  const double minutes = std::ceil(SecondsLeft() / 60);
  return minutes <= 0 ? 0 : static_cast<long>(std::min(minutes, 999.0));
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
  // A limit of 90 seconds warns after 45; from 120 up the warning comes 60 seconds before the end.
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
  deadline = std::min({deadline, time_limit_end_, NextTimeWarningAt()});
  if (sysop_watches_ && MinutesLeft() > 1) {
    // Wakes when the minute shown changes: with 150 seconds left MinutesLeft is 3, so the wait
    // ends at 120 left.
    deadline = std::min(deadline, time_limit_end_ - 60.0 * static_cast<double>(MinutesLeft() - 1));
  }
  if (idle_seconds_ <= 0) return deadline;
  const double end = last_key_at_ + idle_seconds_;
  // After the warning only the end counts; the warning's own moment has passed and would end every
  // wait at once.
  return std::min(deadline, idle_warned_ ? end : end - IdleWarningLead());
}

}  // namespace dozey
