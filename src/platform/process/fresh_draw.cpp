#include "platform/process/fresh_draw.h"

#include <sys/random.h>
#include <time.h>
#include <unistd.h>

namespace dozey {

std::uint32_t FreshDraw() {
  std::uint32_t draw = 0;
  if (getrandom(&draw, sizeof draw, GRND_NONBLOCK) == sizeof draw) return draw;
  // A pool not yet filled at boot: the process and the moment, mixed, tell nodes apart.
  timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t mixed = (static_cast<std::uint64_t>(getpid()) << 32) ^
                        static_cast<std::uint64_t>(now.tv_nsec) ^
                        (static_cast<std::uint64_t>(now.tv_sec) << 20);
  mixed *= 0x9E3779B97F4A7C15ull;
  return static_cast<std::uint32_t>(mixed >> 32);
}

}  // namespace dozey
