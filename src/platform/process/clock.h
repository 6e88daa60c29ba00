#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/process/watch.h"

namespace dozey {

// The PC clock ticks about 18.2065 times a second; the door's delays are counted in them.
inline constexpr double kTicksPerSecond = 1193182.0 / 65536.0;

// Wall-clock texts for dates and logs; a monotonic count for every measured wait, so a
// visit that crosses midnight is timed correctly.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::string DateText() = 0;         // mm-dd-yyyy
  virtual std::string TimeText() = 0;         // hh:mm:ss, 24-hour
  virtual double SecondsSinceMidnight() = 0;  // with its fraction
  virtual double MonotonicSeconds() = 0;
  // Blocks until a watched descriptor is ready for what it is watched for or hangs up, the
  // time has passed or a signal came, and no longer: there is no cap on a wait. With nothing
  // to watch it is a plain sleep.
  virtual void Wait(const std::vector<Watched>& watched, double seconds) = 0;

  long long Ticks() { return static_cast<long long>(MonotonicSeconds() * kTicksPerSecond); }
};

std::unique_ptr<Clock> MakeSystemClock();

}  // namespace dozey
