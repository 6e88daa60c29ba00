#pragma once

#include <memory>
#include <string>
#include <vector>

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
  // Blocks until one of the descriptors can be read, the time has passed or a signal came.
  // Negative descriptors are skipped; with none it is a plain sleep.
  virtual void Wait(const std::vector<int>& fds, double seconds) = 0;

  long long Ticks() { return static_cast<long long>(MonotonicSeconds() * kTicksPerSecond); }
};

std::unique_ptr<Clock> MakeSystemClock();

}  // namespace dozey
