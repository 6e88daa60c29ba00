// From starting the process to the first byte on its terminal: the door's local visit beside
// the C++ hello and the static C floor with glibc and with musl, taken in turns so that all
// meet the same machine.
#include "door_bench.h"

namespace {

using namespace bench;

constexpr int kRounds = 30;

// Milliseconds to the first byte, or -1 when nothing came within 5 s.
double FirstByte(Door& program) {
  Streams streams(program.console(), -1);
  while (streams.console.empty()) {
    if (SecondsSince(program.started()) > 5) return -1;
    streams.Pump(1000);
  }
  return SecondsSince(program.started()) * 1000;
}

double ProgramFirstByte(const std::string& program, const std::string& dir) {
  Door started(program, "", dir, true);
  return FirstByte(started);
}

}  // namespace

int main() {
  HostDirectory host;
  host.Prepare("", 0, 0, 0);
  const std::pair<std::string, std::string> references[] = {
      {"a dynamic C++ hello", HelloBinary()},
      {"a static C program with glibc", GlibcFloorBinary()},
      {"a static C program with musl", MuslFloorBinary()}};
  std::vector<double> door_times;
  std::vector<std::vector<double>> reference_times(std::size(references));
  // The first round only brings every program into the page cache.
  for (int round = 0; round <= kRounds; ++round) {
    Door door(host, "LOCAL", true);
    const double door_ms = FirstByte(door);
    door.Stop();
    if (door_ms < 0) {
      std::cerr << "nothing reached the screen\n";
      return 1;
    }
    if (round > 0) door_times.push_back(door_ms);
    for (std::size_t i = 0; i < std::size(references); ++i) {
      if (references[i].second.empty()) continue;
      const double reference_ms = ProgramFirstByte(references[i].second, host.path());
      if (reference_ms < 0) {
        std::cerr << "nothing came from " << references[i].first << "\n";
        return 1;
      }
      if (round > 0) reference_times[i].push_back(reference_ms);
    }
  }
  for (std::size_t i = 0; i < std::size(references); ++i) {
    ComparedRounds("start of the process to the first byte on the screen (dozey LOCAL), beside " +
                       references[i].first + ", " + std::to_string(kRounds) + " rounds",
                   door_times, reference_times[i], "ms", 3, i == 0 ? 0.8 : 0);
  }
  return 0;
}
