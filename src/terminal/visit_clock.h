#pragma once

#include "platform/process/clock.h"

namespace dozey {

// What a look at the caller's idle time finds.
enum class IdleState {
  Typing,    // nothing to do
  WarnNow,   // the end is near: warn once
  Expired,   // the caller has typed nothing for the whole idle time
};

// The visit's clock: the end of the caller's time and the idle time-out, on the monotonic
// clock. Every deadline a wait for a key must wake for comes from here, so another warning or
// a change to the time left is one more deadline in KeyWaitDeadline and one more look in the
// check that finds it due.
class VisitClock {
 public:
  explicit VisitClock(Clock& clock) : clock_(clock) {}

  double Now() const { return clock_.MonotonicSeconds(); }

  // The caller has `seconds` left from now, to the whole second.
  void SetTimeLimit(long seconds);
  double SecondsLeft() const { return time_limit_end_ - Now(); }
  double TimeLimitEnd() const { return time_limit_end_; }
  bool TimeUp() const { return SecondsLeft() <= 0; }

  // A caller who types nothing for this long (0: never) is gone.
  void SetIdleLimit(long seconds);
  // A key came: the idle time starts again. True when that takes back a warning given.
  bool KeyCame();
  IdleState CheckIdle();
  // `deadline`, or the end of the caller's time, the idle warning or the idle time-out when
  // one comes sooner.
  double KeyWaitDeadline(double deadline) const;

 private:
  double IdleWarningLead() const;

  Clock& clock_;
  double time_limit_end_ = 1e300;
  double idle_seconds_ = 0;  // 0: no idle time-out
  double last_key_at_ = 0;
  bool idle_warned_ = false;
};

}  // namespace dozey
