// From starting the process to the first byte on its terminal: the door's local visit beside
// the C++ hello, taken in turns so that both meet the same machine.
#include "door_bench.h"

namespace {

using namespace bench;

// Milliseconds to the first byte, or -1 when nothing came within 5 s.
double FirstByte(Door& program) {
  Streams streams(program.console(), -1);
  while (streams.console.empty()) {
    if (SecondsSince(program.started()) > 5) return -1;
    streams.Pump(1000);
  }
  return SecondsSince(program.started()) * 1000;
}

}  // namespace

int main() {
  HostDirectory host;
  host.Prepare("", 0, 0, 0);
  std::vector<double> door_times;
  std::vector<double> hello_times;
  // The first round only brings both programs into the page cache.
  for (int run = 0; run <= 30; ++run) {
    Door door(host, "LOCAL", true);
    const double door_ms = FirstByte(door);
    door.Stop();
    Door hello(HelloBinary(), "", host.path(), true);
    const double hello_ms = FirstByte(hello);
    if (door_ms < 0 || hello_ms < 0) {
      std::cerr << "nothing reached the screen\n";
      return 1;
    }
    if (run == 0) continue;
    door_times.push_back(door_ms);
    hello_times.push_back(hello_ms);
  }
  Compared("start of the process to the first byte on the screen, median of 30 (dozey LOCAL, "
           "a dynamic C++ hello)",
           Median(door_times), Median(hello_times), "ms", 3, 0.8);
  return 0;
}
