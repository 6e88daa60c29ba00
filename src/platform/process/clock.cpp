#include "platform/process/clock.h"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/process/idle_memory.h"
#include "platform/process/monotonic_time.h"
#include "platform/process/signal_flags.h"

namespace dozey {

namespace {

// A wait that has gone on this long, mostly for the caller's key, is a long one: the node
// gives its idle memory back, as a board holds many such nodes at once. A key that comes
// sooner finds the pages the last screen used still there.
constexpr double kLongWait = 1;

int Milliseconds(double seconds) {
  const double milliseconds = std::ceil(std::max(0.0, seconds) * 1000.0);
  // A wait without a deadline of its own still ends once in 24 days; the caller waits again.
  return static_cast<int>(std::min(milliseconds, static_cast<double>(INT_MAX)));
}

struct LocalNow {
  tm fields{};
  long nanoseconds = 0;
};

LocalNow ReadLocalNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  LocalNow local;
  localtime_r(&now.tv_sec, &local.fields);
  local.nanoseconds = now.tv_nsec;
  return local;
}

std::string Format(const char* format) {
  const LocalNow now = ReadLocalNow();
  char text[32];
  const std::size_t length = strftime(text, sizeof text, format, &now.fields);
  return std::string(text, length);
}

class SystemClock : public Clock {
 public:
  std::string DateText() override { return Format("%m-%d-%Y"); }
  std::string TimeText() override { return Format("%H:%M:%S"); }

  double SecondsSinceMidnight() override {
    const LocalNow now = ReadLocalNow();
    return now.fields.tm_hour * 3600.0 + now.fields.tm_min * 60.0 + now.fields.tm_sec +
           static_cast<double>(now.nanoseconds) / 1e9;
  }

  double MonotonicSeconds() override { return MonotonicNow(); }

  void Wait(const std::vector<Watched>& watched, double seconds) override {
    std::vector<pollfd> fds;
    for (const Watched& w : watched) {
      if (w.fd < 0) continue;
      // A socket whose peer has closed shows it as POLLRDHUP only.
      const short events = w.what == Watch::Input  ? POLLIN
                           : w.what == Watch::Room ? POLLOUT
                                                   : POLLRDHUP;
      fds.push_back({w.fd, events, 0});
    }
    // A signal that came before the poll began has left a byte here, so it still ends the wait.
    if (SignalWakeFd() >= 0) fds.push_back({SignalWakeFd(), POLLIN, 0});
    const double end = MonotonicNow() + seconds;
    // A signal ends the wait early on purpose (EINTR): the caller looks at its flags next.
    int ready = poll(fds.data(), fds.size(), Milliseconds(std::min(seconds, kLongWait)));
    if (ready == 0 && seconds > kLongWait) {
      GiveBackIdleMemory();
      ready = poll(fds.data(), fds.size(), Milliseconds(end - MonotonicNow()));
    }
    // The wake byte is drained only when there is one, so a wait for a key costs one call.
    if (ready < 0 || (SignalWakeFd() >= 0 && fds.back().revents != 0)) DrainSignalWake();
  }
};

}  // namespace

std::unique_ptr<Clock> MakeSystemClock() { return std::make_unique<SystemClock>(); }

}  // namespace dozey
