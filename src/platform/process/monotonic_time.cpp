/*
 * Reads CLOCK_MONOTONIC as seconds in a double, the nanoseconds becoming the fraction.
 */
#include "platform/process/monotonic_time.h"

#include <time.h>

namespace dozey {

double MonotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace dozey
