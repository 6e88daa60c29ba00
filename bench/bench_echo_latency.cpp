// Time from a key sent on the caller's line to the first byte of its answer: a menu key of
// the town square and the key that ends the next screen's <MORE>, many times over.
#include <algorithm>

#include "door_bench.h"

int main() {
  using namespace bench;
  HostDirectory host;
  Line line;
  host.Prepare(line.device(), 1, 1, 115200);
  Door door(host, "1", false);
  Streams streams(-1, line.fd());
  if (!streams.UntilOnLine("Whatever do you do, ", 15000)) {
    std::cerr << "the entry dream never asked\n";
    return 1;
  }
  WriteAll(line.fd(), "E");
  if (!streams.UntilOnLine("Your command, ", 15000)) return 1;
  streams.UntilQuiet(200);

  std::vector<double> latencies;
  const std::pair<const char*, const char*> steps[] = {{"O", "<MORE>"}, {" ", "Your command, "}};
  for (int round = 0; round < 250; ++round) {
    for (const auto& [key, last_text] : steps) {
      const std::size_t from = streams.line.size();
      const auto sent = Clock::now();
      WriteAll(line.fd(), key);
      while (streams.line.size() == from) {
        if (SecondsSince(sent) > 5) return 1;
        streams.Pump(100);
      }
      latencies.push_back(SecondsSince(sent) * 1000);
      if (!streams.UntilOnLine(last_text, 5000, from)) return 1;
    }
  }
  std::sort(latencies.begin(), latencies.end());
  const auto at = [&](double share) {
    return latencies[static_cast<std::size_t>(share * static_cast<double>(latencies.size() - 1))];
  };
  Figure("key to the first byte of its answer on the caller's line",
         "p50 " + Fixed(at(0.5), 3) + " ms, p99 " + Fixed(at(0.99), 3) + " ms",
         "p99 <= 0.2 ms");
  door.Stop();
  return 0;
}
