// Time from a key sent on the caller's line to the first byte of its answer: a menu key of
// the town square and the key that ends the next screen's <MORE>, many times over, at once and
// after the caller has thought a while. Beside it, in turns, the same keys answered by the
// least a C++ program can do (bench/reference/key_answer.cpp): what the machine's
// pseudo-terminals cost by themselves.
#include <algorithm>

#include "door_bench.h"

namespace {

using namespace bench;

constexpr int kTurns = 5;
constexpr int kRoundsATurn = 50;  // two keys a round: 500 keys of each program in all

// `rounds` times the two keys, each `think_ms` after the last screen ended; the milliseconds
// to the first byte of each answer, appended. False when an answer did not come.
bool Keys(const Line& line, Streams& streams, int rounds, int think_ms,
          std::vector<double>& latencies) {
  const std::pair<const char*, const char*> steps[] = {{"O", "<MORE>"}, {" ", "Your command, "}};
  for (int round = 0; round < rounds; ++round) {
    for (const auto& [key, last_text] : steps) {
      if (think_ms > 0) streams.UntilQuiet(think_ms);
      const std::size_t from = streams.line.size();
      const auto sent = Clock::now();
      WriteAll(line.fd(), key);
      while (streams.line.size() == from) {
        if (SecondsSince(sent) > 5) return false;
        streams.Pump(100);
      }
      latencies.push_back(SecondsSince(sent) * 1000);
      if (!streams.UntilOnLine(last_text, 5000, from)) return false;
    }
  }
  return true;
}

std::string Percentiles(std::vector<double> latencies) {
  std::sort(latencies.begin(), latencies.end());
  const auto at = [&](double share) {
    return latencies[static_cast<std::size_t>(share * static_cast<double>(latencies.size() - 1))];
  };
  return "p50 " + Fixed(at(0.5), 3) + " ms, p99 " + Fixed(at(0.99), 3) + " ms";
}

}  // namespace

int main() {
  HostDirectory host;
  Line line;
  host.Prepare(line.device(), 1, 1, 115200);
  Door door(host, "1", false);
  Streams streams(-1, line.fd());
  if (!streams.UntilEntryPrompt()) return 1;
  WriteAll(line.fd(), "E");
  if (!streams.UntilOnLine("Your command, ", 15000)) return 1;
  streams.UntilQuiet(200);

  Line reference_line;
  Door reference(KeyAnswerBinary(), reference_line.device(), host.path(), false);
  Streams reference_streams(-1, reference_line.fd());
  if (!reference_streams.UntilOnLine("Your command, ", 15000)) return 1;

  std::vector<double> at_once;
  std::vector<double> reference_at_once;
  for (int turn = 0; turn < kTurns; ++turn) {
    if (!Keys(line, streams, kRoundsATurn, 0, at_once) ||
        !Keys(reference_line, reference_streams, kRoundsATurn, 0, reference_at_once)) {
      std::cerr << "a key was not answered\n";
      return 1;
    }
  }
  Figure("key to the first byte of its answer on the caller's line, beside a static C++ "
         "program that answers a key with one screen (500 keys each, in turns)",
         "dozey " + Percentiles(at_once) + "; reference " + Percentiles(reference_at_once),
         "p99 <= 0.2 ms");
  // A caller who thinks longer than a second finds a node that has given its idle memory
  // back, which the next screen takes again.
  std::vector<double> after_thought;
  std::vector<double> reference_after_thought;
  if (!Keys(line, streams, 10, 1500, after_thought) ||
      !Keys(reference_line, reference_streams, 10, 1500, reference_after_thought)) {
    return 1;
  }
  Figure("the same, each key 1.5 s after the last screen (20 keys each)",
         "dozey " + Percentiles(after_thought) + "; reference " +
             Percentiles(reference_after_thought),
         "none");
  door.Stop();
  return 0;
}
