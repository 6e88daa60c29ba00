// CPU the door uses while the town square waits for a key, on a caller's line with the
// sysop's console open too: the waits must block, not spin.
#include "door_bench.h"

int main() {
  using namespace bench;
  HostDirectory host;
  Line line;
  host.Prepare(line.device(), 1, 1, 38400);
  Door door(host, "1", true);
  Streams streams(door.console(), line.fd());
  if (!streams.UntilEntryPrompt()) return 1;
  WriteAll(line.fd(), "E");
  if (!streams.UntilOnLine("Your command, ", 15000)) {
    std::cerr << "the town square never came\n";
    return 1;
  }
  streams.UntilQuiet(300);

  constexpr double kSampleSeconds = 10;
  const double cpu_before = CpuSeconds(door.pid());
  const auto start = Clock::now();
  while (SecondsSince(start) < kSampleSeconds) streams.Pump(100);
  const double used = CpuSeconds(door.pid()) - cpu_before;
  const double share = 100.0 * used / SecondsSince(start);
  Figure("idle CPU at the town square prompt over 10 s", Fixed(share, 4) + " % of a core",
         "<= 0.1 %");
  door.Stop();
  return 0;
}
