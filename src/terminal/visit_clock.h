#pragma once

#include "platform/process/clock.h"

namespace dozey {

// What a look at the caller's idle time finds.
enum class IdleState {
  Typing,    // nothing to do
  WarnNow,   // the end is near: warn once
  Expired,   // the caller has typed nothing for the whole idle time
};

// What a look at the caller's time left finds: a warning is due at two minutes and at one.
enum class TimeWarning { None, TwoMinutes, OneMinute };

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
  // The sysop gives (or, below zero, takes) time; the chat's time is given back so. The
  // warnings come again for the time as it now stands.
  void AddTime(double seconds);
  TimeWarning CheckTimeWarning();
  // Whole minutes left, the part of one counting as one, up to 999: what the sysop's status
  // row shows.
  long MinutesLeft() const;
  // Where the sysop has a console of the visit's own, the warnings come and a wait wakes when
  // the minutes left change, for the status row; elsewhere neither costs a wake-up.
  void WatchForTheSysop() { sysop_watches_ = true; }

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
  double NextTimeWarningAt() const;

  Clock& clock_;
  double time_limit_end_ = 1e300;
  double idle_seconds_ = 0;  // 0: no idle time-out
  double last_key_at_ = 0;
  bool idle_warned_ = false;
  double time_warned_lead_ = 1e300;  // the last warning's seconds before the end
  bool sysop_watches_ = false;
};

}  // namespace dozey
