// From starting the process to the first byte on the sysop's screen, for a local visit.
#include <algorithm>

#include "door_bench.h"

int main() {
  using namespace bench;
  HostDirectory host;
  host.Prepare("", 0, 0, 0);
  std::vector<double> times;
  // The first run only brings the program into the page cache.
  for (int run = 0; run <= 30; ++run) {
    Door door(host, "LOCAL", true);
    Streams streams(door.console(), -1);
    while (streams.console.empty()) {
      if (SecondsSince(door.started()) > 5) {
        std::cerr << "nothing reached the screen\n";
        return 1;
      }
      streams.Pump(1000);
    }
    if (run > 0) times.push_back(SecondsSince(door.started()) * 1000);
    door.Stop();
  }
  std::sort(times.begin(), times.end());
  Figure("start of the process to the first byte on the screen",
         "median " + Fixed(times[times.size() / 2], 2) + " ms, slowest of " +
             std::to_string(times.size()) + " " + Fixed(times.back(), 2) + " ms",
         "<= 5 ms");
  return 0;
}
