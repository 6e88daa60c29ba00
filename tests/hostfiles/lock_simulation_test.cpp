#include "hostfiles/lock_simulation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string Trace(const SimulationResult& result) {
  std::string text;
  for (const std::string& line : result.trace) text += line + "\n";
  return text;
}

// How many seeds a random run tries: DOZEY_SIMULATION_SEEDS for the long run (bench/).
unsigned long long Seeds(unsigned long long quick) {
  const char* asked = std::getenv("DOZEY_SIMULATION_SEEDS");
  return asked != nullptr && *asked != '\0' ? std::strtoull(asked, nullptr, 10) : quick;
}

// Every interleaving of two and three nodes counting one stale lock out and taking it, up to a
// bound on preemptions, and every point at which one of them may die.
TEST(LockSimulation, EveryInterleavingOfAFewNodesKeepsOneInside) {
  struct Case {
    int nodes;
    int rounds;
    int kills;
    int preemptions;
  };
  const Case cases[] = {{2, 1, 0, 2}, {3, 1, 0, 1}, {2, 2, 0, 1}, {2, 1, 1, 0}, {3, 1, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nodes) + " nodes, " + std::to_string(c.kills) + " kills");
    ExhaustiveChooser chooser(c.preemptions);
    long runs = 0;
    do {
      ++runs;
      const SimulationResult result = Simulate({c.nodes, c.rounds, true, c.kills}, chooser);
      ASSERT_TRUE(result.failure.empty())
          << result.failure << " in the run of choices " << chooser.Choices() << "\n"
          << Trace(result);
    } while (chooser.Next());
    RecordProperty("runs_" + std::to_string(c.nodes) + "_nodes_" + std::to_string(c.kills) +
                       "_kills",
                   static_cast<int>(runs));
  }
}

// Many nodes, seeded: each seed one run that replays exactly.
TEST(LockSimulation, SeededRunsOfManyNodesKeepOneInsideAndEnd) {
  struct Case {
    int nodes;
    int rounds;
    int kills;
  };
  const Case cases[] = {{8, 3, 2}, {16, 2, 3}, {64, 1, 4}};
  for (const Case& c : cases) {
    const unsigned long long seeds = Seeds(c.nodes > 16 ? 2 : 20);
    for (unsigned long long seed = 1; seed <= seeds; ++seed) {
      SeededChooser chooser(seed, 150);
      const SimulationResult result = Simulate({c.nodes, c.rounds, true, c.kills}, chooser);
      ASSERT_TRUE(result.failure.empty())
          << result.failure << " with " << c.nodes << " nodes, seed " << seed << "\n"
          << Trace(result);
    }
  }
}

}  // namespace
