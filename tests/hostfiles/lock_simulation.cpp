#include "hostfiles/lock_simulation.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "lock/held_lock.h"
#include "lock/lock_files.h"
#include "lock/lock_wait.h"
#include "platform/files/files.h"
#include "platform/files/lock_look.h"
#include "platform/process/clock.h"

namespace {

using dozey::FileVersion;

constexpr long long kEpochSeconds = 1800000000;
constexpr const char* kGuarded = "/board/DOZEY.DTE";
constexpr const char* kLock = "/board/DOZEY.DTX";
constexpr int kDeadNode = -1;  // made the lock that is stale at the start
// A waiter counts a dead lock out in 36 s and its denial; one claim left by a node killed in a
// take-over costs another count. Beyond that a node waits behind the other nodes' turns.
constexpr double kCountSeconds = 40;
constexpr double kTurnSeconds = 1.5;

// A node dies where it stands. Thrown as a file error, so that where the lock's code lets a
// file error pass (a destructor, the log line) the node still changes nothing more: its next
// call throws again.
struct Killed : dozey::FileError {
  Killed() : FileError("killed") {}
};

struct SimFile {
  FileVersion version;
  int maker;
};

enum class State { Starting, Parked, Running, Done };

struct Board;

// One node: its lock's files and waits, each call a point where the scheduler picks.
class Node final : public dozey::LockFiles, public dozey::LockWait {
 public:
  Node(Board& board, int id) : board_(board), id_(id), draws_(1000003ull * (id + 1)) {}

  void Run(int rounds);

  std::optional<FileVersion> LookAtLockFile(const std::string& path) override;
  std::optional<FileVersion> VersionOf(const std::string& path) override {
    return LookAtLockFile(path);
  }
  std::vector<std::string> OtherSpellingsPresent(const std::string&) override { return {}; }
  std::optional<dozey::MadeFile> CreateExclusive(const std::string& path,
                                                 std::string_view bytes) override;
  void RemoveFile(const std::string& path) override;
  void RemoveLeftoverTemporaries(const std::string& dir,
                                 const std::optional<FileVersion>& stale) override;
  bool MayStillBeWritten(const FileVersion& empty_lock) override {
    return !MadeLongerAgoThan(empty_lock, 4);
  }
  bool MadeLongerAgoThan(const FileVersion& lock, long long seconds) override;
  std::unique_ptr<dozey::LockWatch> Watch(const std::string&) override;

  void Flush() override {}
  void BeginMessages() override {}
  void ShowMessage(std::string_view) override {}
  void Delay(int ticks) override { Sleep(ticks / dozey::kTicksPerSecond); }
  bool DelayUnless(int ticks, int, const std::function<bool()>&) override {
    Delay(ticks);
    return false;
  }
  void Pause(double seconds) override { Sleep(seconds); }
  void Log(const std::string& text) override;
  double Draw() override { return std::uniform_real_distribution<double>(0, 1)(draws_); }

  // What the scheduler sees.
  State state = State::Starting;
  double wake_at = 0;
  bool killed = false;
  std::string doing;

 private:
  // Hands the baton back until picked; false for a killed node's calls as it unwinds, which
  // then change nothing.
  bool Step(const std::string& what, double wake = 0);
  void Sleep(double seconds);
  long long Now() const;
  Board& board_;
  int id_;
  std::mt19937_64 draws_;
};

class NoWatch final : public dozey::LockWatch {
 public:
  int fd() const override { return -1; }
  bool Follow(const std::string&) override { return true; }
  bool Went() override { return false; }
};

struct Board {
  std::mutex mutex;
  std::condition_variable changed;
  std::map<std::string, SimFile> files;
  double now = 0;
  int running = -1;
  unsigned long long next_inode = 1;
  std::set<int> inside;
  std::vector<std::unique_ptr<Node>> nodes;
  SimulationResult result;

  void Note(const std::string& line) {
    std::ostringstream at;
    at.setf(std::ios::fixed);
    at.precision(3);
    at << "[" << now << "] " << line;
    result.trace.push_back(at.str());
  }
  void Fail(const std::string& why) {
    Note("FAILED: " + why);
    if (result.failure.empty()) result.failure = why;
  }
};

std::string Describe(const std::optional<FileVersion>& v) {
  if (!v) return "none";
  return "size " + std::to_string(v->size) + " time " + std::to_string(v->modified_seconds) +
         " inode " + std::to_string(v->inode);
}

bool Node::Step(const std::string& what, double wake) {
  std::unique_lock<std::mutex> lock(board_.mutex);
  const auto dead = [&] {
    if (std::uncaught_exceptions() > 0) return true;
    throw Killed{};
  };
  if (killed) return !dead();
  doing = what;
  wake_at = wake;
  state = State::Parked;
  board_.running = -1;
  board_.changed.notify_all();
  board_.changed.wait(lock, [&] { return board_.running == id_; });
  state = State::Running;
  if (killed) return !dead();
  return true;
}

void Node::Sleep(double seconds) { Step("sleeps " + std::to_string(seconds), board_.now + seconds); }

long long Node::Now() const { return kEpochSeconds + static_cast<long long>(board_.now); }

std::optional<FileVersion> Node::LookAtLockFile(const std::string& path) {
  if (!Step("looks at " + path)) return std::nullopt;
  const auto found = board_.files.find(path);
  const std::optional<FileVersion> seen =
      found == board_.files.end() ? std::nullopt : std::optional(found->second.version);
  board_.Note("node " + std::to_string(id_) + " looks at " + path + ": " + Describe(seen));
  return seen;
}

std::optional<dozey::MadeFile> Node::CreateExclusive(const std::string& path,
                                                     std::string_view bytes) {
  if (!Step("creates " + path)) return std::nullopt;
  if (board_.files.count(path) != 0) {
    board_.Note("node " + std::to_string(id_) + " creates " + path + ": taken");
    return std::nullopt;
  }
  // As FAT keeps them: times to two seconds, no inode a look can rely on.
  FileVersion made;
  made.device = 1;
  made.inode = board_.next_inode++;
  made.size = static_cast<long long>(bytes.size());
  made.modified_seconds = Now() / 2 * 2;
  board_.files[path] = {made, id_};
  board_.Note("node " + std::to_string(id_) + " creates " + path + ": " + Describe(made));
  return dozey::MadeFile{made, false};
}

void Node::RemoveFile(const std::string& path) {
  if (!Step("removes " + path)) return;
  board_.Note("node " + std::to_string(id_) + " removes " + path +
              (board_.files.erase(path) != 0 ? "" : ": gone already"));
}

void Node::RemoveLeftoverTemporaries(const std::string&, const std::optional<FileVersion>&) {
  if (!Step("clears leftovers")) return;
  // The claims on files gone or changed, as the directory's listing finds them.
  std::set<std::string> standing;
  for (const auto& [path, file] : board_.files) {
    standing.insert(dozey::ClaimPath(path, file.version));
  }
  for (auto it = board_.files.begin(); it != board_.files.end();) {
    const bool claim = it->first.find("/DOZEYCLM.") != std::string::npos;
    if (claim && standing.count(it->first) == 0) {
      board_.Note("node " + std::to_string(id_) + " clears " + it->first);
      it = board_.files.erase(it);
    } else {
      ++it;
    }
  }
}

bool Node::MadeLongerAgoThan(const FileVersion& lock, long long seconds) {
  const long long age = Now() - lock.modified_seconds;
  return age > seconds || age < -seconds;
}

std::unique_ptr<dozey::LockWatch> Node::Watch(const std::string&) {
  return std::make_unique<NoWatch>();
}

void Node::Log(const std::string& text) {
  if (!Step("logs")) return;
  board_.Note("node " + std::to_string(id_) + " logs " + text);
  if (text.rfind("stale lock taken over", 0) == 0) ++board_.result.take_overs;
}

void Node::Run(int rounds) {
  try {
    Step("starts");
    for (int round = 0; round < rounds; ++round) {
      const double asked = board_.now;
      dozey::HeldLock lock(*this, *this, kGuarded);
      Step("goes in");
      board_.result.longest_wait = std::max(board_.result.longest_wait, board_.now - asked);
      board_.inside.insert(id_);
      board_.Note("node " + std::to_string(id_) + " is inside");
      if (board_.inside.size() > 1) board_.Fail("two nodes inside the lock at once");
      Step("comes out");
      board_.inside.erase(id_);
      lock.Unlock();
    }
  } catch (const Killed&) {
    // Dead: what it left stays as it left it.
  }
  std::lock_guard<std::mutex> lock(board_.mutex);
  state = State::Done;
  board_.running = -1;
  board_.changed.notify_all();
}

}  // namespace

SimulationResult Simulate(const SimulationSetup& setup, Chooser& chooser) {
  Board board;
  if (setup.stale_at_start) {
    FileVersion dead;
    dead.device = 1;
    dead.inode = board.next_inode++;
    dead.size = 3;
    dead.modified_seconds = kEpochSeconds - 3600;
    board.files[kLock] = {dead, kDeadNode};
  }
  std::vector<std::thread> threads;
  for (int id = 0; id < setup.nodes; ++id) {
    board.nodes.push_back(std::make_unique<Node>(board, id));
  }
  for (int id = 0; id < setup.nodes; ++id) {
    threads.emplace_back([&board, id, &setup] { board.nodes[id]->Run(setup.rounds); });
  }
  int kills_left = setup.kills;
  int last = -1;
  {
    std::unique_lock<std::mutex> lock(board.mutex);
    for (;;) {
      board.changed.wait(lock, [&] {
        return board.running == -1 &&
               std::all_of(board.nodes.begin(), board.nodes.end(), [](const auto& node) {
                 return node->state == State::Parked || node->state == State::Done;
               });
      });
      std::vector<int> ready;
      double first_wake = INFINITY;
      for (int id = 0; id < setup.nodes; ++id) {
        const Node& node = *board.nodes[id];
        if (node.state != State::Parked) continue;
        if (node.wake_at <= board.now) ready.push_back(id);
        first_wake = std::min(first_wake, node.wake_at);
      }
      if (ready.empty()) {
        if (first_wake == INFINITY) break;
        board.now = first_wake;
        continue;
      }
      if (++board.result.steps > setup.max_steps) {
        board.Fail("no end after " + std::to_string(setup.max_steps) + " steps");
        break;
      }
      const auto current = std::find(ready.begin(), ready.end(), last);
      const int picked = ready[chooser.PickNode(
          static_cast<int>(ready.size()),
          current == ready.end() ? -1 : static_cast<int>(current - ready.begin()))];
      Node& node = *board.nodes[picked];
      if (kills_left > 0 && chooser.Kill()) {
        --kills_left;
        ++board.result.killed;
        node.killed = true;
        board.inside.erase(picked);
        board.Note("node " + std::to_string(picked) + " killed as it " + node.doing);
      }
      last = picked;
      board.running = picked;
      board.changed.notify_all();
    }
    if (!board.result.failure.empty()) {
      // A run that failed ends here: every node still parked dies where it stands.
      for (auto& node : board.nodes) node->killed = true;
      board.running = -2;
      for (int id = 0; id < setup.nodes; ++id) {
        if (board.nodes[id]->state != State::Parked) continue;
        board.running = id;
        board.changed.notify_all();
        board.changed.wait(lock, [&] { return board.nodes[id]->state == State::Done; });
      }
    }
  }
  for (std::thread& thread : threads) thread.join();

  const double bound = kCountSeconds * (1 + 2 * board.result.killed) +
                       kTurnSeconds * setup.nodes * setup.rounds;
  if (board.result.failure.empty() && board.result.longest_wait > bound) {
    board.Fail("a node waited " + std::to_string(board.result.longest_wait) + " s, past " +
               std::to_string(bound));
  }
  for (const auto& [path, file] : board.files) {
    const bool dead_maker = file.maker == kDeadNode || board.nodes[file.maker]->killed;
    if (!dead_maker && board.result.failure.empty()) {
      board.Fail(path + " left by node " + std::to_string(file.maker) + ", which lived");
    }
  }
  if (board.result.failure.empty() && board.result.killed == 0 && !board.files.empty()) {
    board.Fail(board.files.begin()->first + " left with no node dead");
  }
  return board.result;
}

unsigned long long SeededChooser::Next() {
  // splitmix64: every seed its own run.
  unsigned long long z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int SeededChooser::PickNode(int ready, int) { return static_cast<int>(Next() % ready); }

bool SeededChooser::Kill() { return Next() % kill_odds_ == 0; }

int ExhaustiveChooser::Decide(int options, bool preempting) {
  if (at_ == decisions_.size()) {
    const bool may_branch = !preempting || used_ < preemptions_;
    decisions_.push_back({0, may_branch ? options : 1, preempting});
  }
  const Decision& decision = decisions_[at_++];
  if (decision.preempting && decision.chosen > 0) ++used_;
  return decision.chosen;
}

int ExhaustiveChooser::PickNode(int ready, int current) {
  const int choice = Decide(ready, true);
  if (current < 0) return choice;
  // The first choice goes on with the current node; the others preempt it, in order.
  if (choice == 0) return current;
  return choice <= current ? choice - 1 : choice;
}

bool ExhaustiveChooser::Kill() { return Decide(2, false) == 1; }

bool ExhaustiveChooser::Next() {
  while (!decisions_.empty() && decisions_.back().chosen + 1 >= decisions_.back().options) {
    decisions_.pop_back();
  }
  if (decisions_.empty()) return false;
  ++decisions_.back().chosen;
  at_ = 0;
  used_ = 0;
  return true;
}

std::string ExhaustiveChooser::Choices() const {
  std::string choices;
  for (const Decision& decision : decisions_) choices += std::to_string(decision.chosen);
  return choices;
}
