// CPU of a whole scripted visit over the board's connection (a pseudo-terminal on standard
// input and output): the entry dream, the town square, three small places and the way home.
// Beside it the C++ hello's start and exit, and the same visit in a WYRM directory holding
// 5,000 mail files (the visiting player's own among them), with its time to the first byte.
// Taken in turns, so that all meet the same machine; medians of 9 (a visit takes about 8 s of
// wall time, most of it the entry dream's pauses).
#include "door_bench.h"

namespace {

using namespace bench;

constexpr int kRounds = 9;
constexpr int kMailFiles = 5000;

struct Visit {
  double first_byte_ms = -1;
  double cpu_seconds = -1;
};

Visit ScriptedVisit(const HostDirectory& host) {
  host.ResetDayStamps();
  Door door(host, "1", true);
  Streams streams(door.console(), -1);
  Visit visit;
  while (streams.console.empty()) {
    if (SecondsSince(door.started()) > 10) return visit;
    streams.Pump(100);
  }
  visit.first_byte_ms = SecondsSince(door.started()) * 1000;
  const std::pair<const char*, const char*> steps[] = {
      {"", "Whatever do you do, "}, {"E", "Your command, "}, {"O", "<MORE>"},
      {" ", "Your command, "},      {"S", "<MORE>"},         {" ", "Your command, "},
      {"V", "<MORE>"},              {" ", "Your command, "}, {"Q", "Escorting you back"}};
  for (const auto& [key, text] : steps) {
    const std::size_t from = streams.console.size();
    WriteAll(door.console(), key);
    if (!streams.UntilOnConsole(text, 15000, from)) {
      std::cerr << "missing: " << text << "\n";
      return visit;
    }
  }
  visit.cpu_seconds = door.CpuAtTheEnd(15);
  return visit;
}

double HelloCpu(const std::string& dir) {
  Door hello(HelloBinary(), "", dir, true);
  Streams streams(hello.console(), -1);
  if (!streams.UntilOnConsole("Hello", 5000)) return -1;
  WriteAll(hello.console(), "\r");
  return hello.CpuAtTheEnd(5);
}

void PrepareVisit(const HostDirectory& host) {
  host.Prepare("", 0, 1, 38400, "FOSSIL");
  host.Write("INFO.1", [] {
    std::string drop;
    for (const char* line : {"1", "3", "0", "0", "60", "`2Grey `0Knight", "ann", "lee", "1",
                             "38400", "38400", "FOSSIL", "0", "0"}) {
      drop += std::string(line) + "\r\n";
    }
    return drop;
  }());
}

}  // namespace

int main() {
  HostDirectory empty;
  PrepareVisit(empty);
  HostDirectory crowded;
  PrepareVisit(crowded);
  for (int player = 1; player <= kMailFiles; ++player) {
    crowded.Write("MAIL" + std::to_string(player) + ".DAT", "`b500\r\n");
  }

  std::vector<double> hello_cpu, empty_cpu, crowded_cpu, empty_first, crowded_first;
  // The first round only brings every program and directory into the caches.
  for (int round = 0; round <= kRounds; ++round) {
    const double hello = HelloCpu(empty.path());
    const Visit in_empty = ScriptedVisit(empty);
    const Visit in_crowded = ScriptedVisit(crowded);
    if (hello < 0 || in_empty.cpu_seconds < 0 || in_crowded.cpu_seconds < 0) {
      std::cerr << "a visit did not finish\n";
      return 1;
    }
    if (round == 0) continue;
    hello_cpu.push_back(hello * 1000);
    empty_cpu.push_back(in_empty.cpu_seconds * 1000);
    crowded_cpu.push_back(in_crowded.cpu_seconds * 1000);
    empty_first.push_back(in_empty.first_byte_ms);
    crowded_first.push_back(in_crowded.first_byte_ms);
  }
  ComparedRounds("CPU of a whole scripted visit on the board's connection, beside a dynamic "
                 "C++ hello's start and exit, 9 rounds",
                 empty_cpu, hello_cpu, "ms", 3, 2.0);
  ComparedRounds("the same visit's CPU with 5,000 mail files in the directory, beside an "
                 "empty one, 9 rounds",
                 crowded_cpu, empty_cpu, "ms", 3, 1.1);
  ComparedRounds("start to the first byte with 5,000 mail files in the directory, beside an "
                 "empty one, 9 rounds",
                 crowded_first, empty_first, "ms", 3, 1.1);
  return 0;
}
