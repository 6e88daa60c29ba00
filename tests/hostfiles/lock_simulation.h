#pragma once

#include <string>
#include <vector>

// Many nodes taking one lock, or going home, simulated: the real lock protocol and way home
// run as one thread per node over a file system in memory (lock_simulation_disk.h), and every
// call they make on the files or the clock is a point where the node hands the baton back and
// waits to be picked. A chooser picks which node goes next, whether it is killed there or the
// power is cut, and what a cut keeps; a node whose waits all sleep moves the clock on to the
// first of them to end. So one run is one interleaving, and a seed or a list of choices
// replays it exactly.

// Picks at each point of a run.
class Chooser {
 public:
  virtual ~Chooser() = default;
  // Which of `ready` nodes goes next; `current` is the index of the node that went last when
  // it is ready still (going on with it is no preemption), else -1.
  virtual int PickNode(int ready, int current) = 0;
  // Whether the node picked dies at this point, where a kill may still come.
  virtual bool Kill() = 0;
  // Whether the power is cut at this point, where a cut may still come.
  virtual bool Cut() = 0;
  // One of `options` ways a cut keeps a file or a name.
  virtual int Keep(int options) = 0;
};

struct SimulationSetup {
  int nodes = 2;
  int rounds = 1;              // how often each node takes the lock
  bool stale_at_start = true;  // a lock left by a node that died before the run
  int kills = 0;               // how many nodes may die in the run, at any point
  // Above zero, the nodes go home instead, node n as player n % players: each passes the
  // daily gate, claims the day and appends its credits to the player's mail file, and stamps.
  int players = 0;
  // The power is cut once, at a point the chooser picks or else once every node is done;
  // then one node of each player comes in afresh.
  bool power_cut = false;
  long max_steps = 400000;
};

struct SimulationResult {
  std::string failure;  // empty when every invariant held
  std::vector<std::string> trace;
  double longest_wait = 0;  // seconds of the simulated clock
  int take_overs = 0;
  int killed = 0;
  int credited = 0;  // nodes that credited a day
  long steps = 0;
};

SimulationResult Simulate(const SimulationSetup& setup, Chooser& chooser);

// Picks from a seeded generator: a kill at about one point in `kill_odds`, the cut at about
// one in `cut_odds`.
class SeededChooser : public Chooser {
 public:
  SeededChooser(unsigned long long seed, int kill_odds, int cut_odds = 200)
      : state_(seed), kill_odds_(kill_odds), cut_odds_(cut_odds) {}
  int PickNode(int ready, int current) override;
  bool Kill() override;
  bool Cut() override;
  int Keep(int options) override;

 private:
  unsigned long long Next();
  unsigned long long state_;
  int kill_odds_;
  int cut_odds_;
};

// Every interleaving with at most `preemptions` picks other than the first choice (going on
// with the node that went last, else the first node ready), a kill and a cut at every point
// while they are left, and every way a cut keeps the files: one run per call to Next.
class ExhaustiveChooser : public Chooser {
 public:
  explicit ExhaustiveChooser(int preemptions) : preemptions_(preemptions) {}
  int PickNode(int ready, int current) override;
  bool Kill() override;
  bool Cut() override;
  int Keep(int options) override;
  // Readies the next run; false once every one has run.
  bool Next();
  std::string Choices() const;

 private:
  struct Decision {
    int chosen;
    int options;
    bool preempting;  // the choices after the first count against the bound
  };
  int Decide(int options, bool preempting);
  int preemptions_;
  std::vector<Decision> decisions_;
  std::size_t at_ = 0;
  int used_ = 0;
};
