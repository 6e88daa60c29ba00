// Time from a key sent on the caller's line to the first byte of its answer: a menu key of
// the town square and the key that ends the next screen's <MORE>, many times over, at once and
// after the caller has thought a while.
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

  // Each key `think_ms` after the last screen ended; the milliseconds to the first byte of
  // each answer, sorted.
  const auto keys = [&](int rounds, int think_ms) {
    std::vector<double> latencies;
    const std::pair<const char*, const char*> steps[] = {{"O", "<MORE>"},
                                                         {" ", "Your command, "}};
    for (int round = 0; round < rounds; ++round) {
      for (const auto& [key, last_text] : steps) {
        if (think_ms > 0) streams.UntilQuiet(think_ms);
        const std::size_t from = streams.line.size();
        const auto sent = Clock::now();
        WriteAll(line.fd(), key);
        while (streams.line.size() == from) {
          if (SecondsSince(sent) > 5) return std::vector<double>{};
          streams.Pump(100);
        }
        latencies.push_back(SecondsSince(sent) * 1000);
        if (!streams.UntilOnLine(last_text, 5000, from)) return std::vector<double>{};
      }
    }
    std::sort(latencies.begin(), latencies.end());
    return latencies;
  };
  const auto percentiles = [](const std::vector<double>& latencies) {
    const auto at = [&](double share) {
      return latencies[static_cast<std::size_t>(share *
                                                static_cast<double>(latencies.size() - 1))];
    };
    return "p50 " + Fixed(at(0.5), 3) + " ms, p99 " + Fixed(at(0.99), 3) + " ms";
  };
  const std::vector<double> at_once = keys(250, 0);
  if (at_once.empty()) return 1;
  Figure("key to the first byte of its answer on the caller's line", percentiles(at_once),
         "p99 <= 0.2 ms");
  // A caller who thinks longer than a second finds a node that has given its idle memory
  // back, which the next screen takes again.
  const std::vector<double> after_thought = keys(20, 1500);
  if (after_thought.empty()) return 1;
  Figure("the same, each key 1.5 s after the last screen (40 keys)", percentiles(after_thought),
         "none");
  door.Stop();
  return 0;
}
