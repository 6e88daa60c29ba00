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

// Two nodes of one player going home together, with a third node of another player or a
// second wave of the same player's nodes, a dead lock on the stamps or none: every
// interleaving up to a bound, a kill at every point, and the power cut at every point with
// every way it keeps the files, after which one node of each player comes in afresh.
TEST(LockSimulation, EveryInterleavingOfTheWayHomeCreditsADayOnce) {
  struct Case {
    int nodes;
    int players;
    bool stale;
    int kills;
    bool power_cut;
    int preemptions;
  };
  const Case cases[] = {{2, 1, false, 0, false, 2}, {3, 2, false, 0, false, 1},
                        {2, 1, true, 0, false, 1},  {2, 1, false, 1, false, 1},
                        {3, 2, false, 1, false, 0}, {4, 1, false, 1, false, 0},
                        {1, 1, false, 0, true, 0},  {2, 1, false, 0, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nodes) + " nodes, " + std::to_string(c.players) +
                 " players, " + std::to_string(c.kills) + " kills" +
                 (c.power_cut ? ", a power cut" : ""));
    ExhaustiveChooser chooser(c.preemptions);
    long runs = 0;
    do {
      ++runs;
      SimulationSetup setup;
      setup.nodes = c.nodes;
      setup.players = c.players;
      setup.stale_at_start = c.stale;
      setup.kills = c.kills;
      setup.power_cut = c.power_cut;
      const SimulationResult result = Simulate(setup, chooser);
      ASSERT_TRUE(result.failure.empty())
          << result.failure << " in the run of choices " << chooser.Choices() << "\n"
          << Trace(result);
    } while (chooser.Next());
    RecordProperty("runs_home_" + std::to_string(c.nodes) + "_nodes_" +
                       std::to_string(c.players) + "_players",
                   static_cast<int>(runs));
  }
}

// Many nodes going home, a few players each on several nodes, kills and a power cut, seeded.
TEST(LockSimulation, SeededRunsOfManyNodesGoingHomeCreditEachDayOnce) {
  struct Case {
    int nodes;
    int players;
    int kills;
    bool power_cut;
  };
  const Case cases[] = {{8, 3, 2, false}, {8, 3, 2, true}, {16, 5, 3, true}, {64, 20, 4, true}};
  for (const Case& c : cases) {
    const unsigned long long seeds = Seeds(c.nodes > 16 ? 5 : 50);
    for (unsigned long long seed = 1; seed <= seeds; ++seed) {
      SeededChooser chooser(seed, 150, 300);
      SimulationSetup setup;
      setup.nodes = c.nodes;
      setup.players = c.players;
      setup.stale_at_start = seed % 2 == 0;
      setup.kills = c.kills;
      setup.power_cut = c.power_cut;
      const SimulationResult result = Simulate(setup, chooser);
      ASSERT_TRUE(result.failure.empty())
          << result.failure << " with " << c.nodes << " nodes going home, "
          << (c.power_cut ? "a power cut, " : "") << "seed " << seed << "\n"
          << Trace(result);
    }
  }
}

}  // namespace
