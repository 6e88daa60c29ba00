// Many nodes of one board waiting at the entry dream's prompt, each a real `dozey <n>` on a
// pseudo-terminal of its own as the board's standard input/output link: what they cost
// together while their callers think, and how fast a hang-up ends one.
//
// The same number of reference programs (a static C++ program waiting in poll() on its
// pseudo-terminal) are then measured the same way.
//
// Nodes: DOZEY_BENCH_NODES or --nodes N (default 1000). For more nodes than the machine's
// pseudo-terminal limit allows, the limit (/proc/sys/kernel/pty/max) is raised for the run
// when it may be, and put back afterwards. For more nodes than one process may hold the
// pseudo-terminals of (its open files limit), keepers hold the rest: child processes that
// start their share of the nodes, hold them waiting and hang them up at the end.
#include <sys/resource.h>
#include <sys/syscall.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "door_bench.h"

namespace {

using namespace bench;

constexpr const char* kPrompt = "Whatever do you do, ";
constexpr double kSampleSeconds = 10;
// A node gives its idle memory back once it has waited a second; the sample begins after
// every node has, so it sees the nodes as they spend a caller's long think.
constexpr double kSettleSeconds = 2;
constexpr int kReactionTries = 100;
// Each node holds one descriptor of ours (its pseudo-terminal's side) for the whole run; a
// few more are kept free for /proc and the nodes' hang-up timing.
constexpr rlim_t kSpareDescriptors = 32;

// Drop files INFO.0 to INFO.9 for ten players on the board's own connection; node n reads
// the one of its last digit.
void PrepareHost(const HostDirectory& host) {
  host.Write("DOZEY.CFG", "BoardName=Bench Board\r\n");
  for (int digit = 0; digit < 10; ++digit) {
    std::string drop;
    for (const std::string& line :
         {std::to_string(digit + 1), std::string("3"), std::string("0"), std::string("0"),
          std::string("60"), std::string("`2Grey `0Knight"), std::string("ann"),
          std::string("lee"), std::string("1"), std::string("38400"), std::string("38400"),
          std::string("FOSSIL"), std::string("0"), std::string("0")}) {
      drop += line + "\r\n";
    }
    host.Write("INFO." + std::to_string(digit), drop);
  }
}

// One node: the door with a pseudo-terminal as its standard input and output. The terminal
// is not its controlling one, so closing our side is a plain hang-up of the line, not a
// SIGHUP from the kernel.
struct Node {
  pid_t pid = -1;
  int master = -1;
  int pidfd = -1;
  std::string line;  // what the caller was sent so far
  bool prompted = false;
  bool ended = false;
  int status = 0;
  bool kept = false;  // started and held by a keeper, which also reaps it
};

// A child process holding the pseudo-terminals of nodes past this process's own limit.
struct Keeper {
  pid_t pid = -1;
  int report = -1;   // its nodes' process ids, sent once all of them are at the prompt
  int release = -1;  // closed to have it hang its nodes up and end
};

bool StartNode(const HostDirectory& host, const std::string& program, int number, Node& node) {
  node.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (node.master < 0 || grantpt(node.master) != 0 || unlockpt(node.master) != 0) return false;
  const std::string device = ptsname(node.master);
  const std::string argument = std::to_string(number);
  node.pid = fork();
  if (node.pid < 0) return false;
  if (node.pid == 0) {
    setsid();
    const int slave = open(device.c_str(), O_RDWR | O_NOCTTY);
    const int null = open("/dev/null", O_RDWR);
    if (slave < 0 || null < 0) _exit(126);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(null, 2);
    if (chdir(host.path().c_str()) != 0) _exit(126);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()),
                    nullptr};
    char* envp[] = {const_cast<char*>("LANG=C"), const_cast<char*>("LC_ALL=C"), nullptr};
    execve(argv[0], argv, envp);
    _exit(127);
  }
  return true;
}

// Reads whatever the nodes have sent within `ms`, so no pseudo-terminal fills up and holds a
// node back.
void Pump(std::vector<Node>& nodes, int ms) {
  std::vector<pollfd> fds;
  std::vector<Node*> owners;
  for (Node& node : nodes) {
    if (node.master < 0) continue;
    fds.push_back({node.master, POLLIN, 0});
    owners.push_back(&node);
  }
  if (poll(fds.data(), fds.size(), ms) <= 0) return;
  for (std::size_t i = 0; i < fds.size(); ++i) {
    if (fds[i].revents == 0) continue;
    Node& node = *owners[i];
    char buffer[8192];
    const ssize_t n = read(node.master, buffer, sizeof buffer);
    if (n > 0) {
      node.line.append(buffer, static_cast<std::size_t>(n));
      if (!node.prompted && node.line.find(kPrompt) != std::string::npos) node.prompted = true;
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      close(node.master);
      node.master = -1;
    }
  }
}

bool Reap(Node& node, int options) {
  if (node.ended || node.kept) return true;
  if (waitpid(node.pid, &node.status, options) != node.pid) return false;
  node.ended = true;
  if (node.pidfd >= 0) close(node.pidfd);
  node.pidfd = -1;
  return true;
}

// Sums a "name: value" field over every thread of the process.
long long ThreadsField(pid_t pid, const std::string& name) {
  long long sum = 0;
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ignored;
  for (const auto& task : std::filesystem::directory_iterator(dir, ignored)) {
    std::ifstream in(task.path() / "status");
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind(name + ":", 0) == 0) sum += std::stoll(line.substr(name.size() + 1));
    }
  }
  return sum;
}

long long ContextSwitches(pid_t pid) {
  return ThreadsField(pid, "voluntary_ctxt_switches") +
         ThreadsField(pid, "nonvoluntary_ctxt_switches");
}

long long PssKiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Pss:", 0) == 0) return std::stoll(line.substr(4));
  }
  return 0;
}

// Milliseconds from the hang-up to the end of the node, or -1 when it did not end in 5 s.
double Reaction(Node& node, bool by_signal) {
  const auto start = Clock::now();
  if (by_signal) {
    kill(node.pid, SIGHUP);
  } else {
    close(node.master);
    node.master = -1;
  }
  // Opened only for the nodes timed, so that every other descriptor is free for a node.
  node.pidfd = static_cast<int>(syscall(SYS_pidfd_open, node.pid, 0));
  if (node.pidfd < 0) return -1;
  pollfd gone{node.pidfd, POLLIN, 0};
  if (poll(&gone, 1, 5000) != 1) return -1;
  const double ms = SecondsSince(start) * 1000;
  Reap(node, 0);
  return ms;
}

std::string Percentiles(std::vector<double> ms) {
  if (ms.empty()) return "no tries";
  std::sort(ms.begin(), ms.end());
  const auto at = [&](double share) {
    return ms[static_cast<std::size_t>(share * static_cast<double>(ms.size() - 1) + 0.5)];
  };
  return "p50 " + Fixed(at(0.5), 2) + " ms, p99 " + Fixed(at(0.99), 2) + " ms, slowest " +
         Fixed(ms.back(), 2) + " ms over " + std::to_string(ms.size()) + " tries";
}

int NodeCount(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--nodes") == 0) return std::atoi(argv[i + 1]);
  }
  if (const char* nodes = getenv("DOZEY_BENCH_NODES")) return std::atoi(nodes);
  return 1000;
}

long long ReadNumber(const std::string& path) {
  std::ifstream in(path);
  long long value = -1;
  in >> value;
  return value;
}

bool WriteNumber(const std::string& path, long long value) {
  std::ofstream out(path);
  out << value << "\n";
  out.flush();
  return static_cast<bool>(out);
}

constexpr const char* kPtyMax = "/proc/sys/kernel/pty/max";
long long g_pty_max_found = -1;  // put back at the end, also when the run is interrupted

void PutPtyMaxBack() {
  if (g_pty_max_found >= 0) WriteNumber(kPtyMax, g_pty_max_found);
  g_pty_max_found = -1;
}

void PutBackAndEnd(int signal_number) {
  PutPtyMaxBack();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// Room for `count` nodes: pseudo-terminals (beyond those the kernel keeps for the first
// instance of devpts and those already in use) and descriptors of our own (one a node).
void MakeRoom(int count) {
  const long long max = ReadNumber(kPtyMax);
  const long long wanted = count + ReadNumber("/proc/sys/kernel/pty/reserve") +
                           ReadNumber("/proc/sys/kernel/pty/nr") + 256;
  if (max >= 0 && wanted > max) {
    if (WriteNumber(kPtyMax, wanted)) {
      g_pty_max_found = max;
      signal(SIGINT, PutBackAndEnd);
      signal(SIGTERM, PutBackAndEnd);
      std::cout << "pseudo-terminal limit raised from " << max << " to " << wanted
                << " for the run" << std::endl;
    } else {
      std::cout << "pseudo-terminal limit " << max << " could not be raised (not root?)"
                << std::endl;
    }
  }
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  const rlim_t needed = static_cast<rlim_t>(count) + kSpareDescriptors;
  if (files.rlim_cur < needed) {
    files.rlim_cur = needed;
    if (files.rlim_max < needed) files.rlim_max = needed;
    if (setrlimit(RLIMIT_NOFILE, &files) != 0) {
      getrlimit(RLIMIT_NOFILE, &files);
      files.rlim_cur = files.rlim_max;
      setrlimit(RLIMIT_NOFILE, &files);
    }
  }
}

// What stopped the start of more nodes, in the terms of the limits that could have.
void SayWhatLimited(int started, int error) {
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  rlimit processes{};
  getrlimit(RLIMIT_NPROC, &processes);
  std::cout << "could start only " << started << " nodes: " << std::strerror(error)
            << " (pseudo-terminals in use " << ReadNumber("/proc/sys/kernel/pty/nr") << " of "
            << ReadNumber(kPtyMax) << ", open files limit " << files.rlim_cur
            << ", processes limit " << processes.rlim_cur << ", pid_max "
            << ReadNumber("/proc/sys/kernel/pid_max") << ")" << std::endl;
}

// How many nodes' pseudo-terminals one process may hold, a few descriptors kept free.
std::size_t OwnRoom() {
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  if (files.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
  return files.rlim_cur > kSpareDescriptors ? files.rlim_cur - kSpareDescriptors : 0;
}

// Starts nodes numbered from `first`, one into each place of `nodes`; fewer when a limit
// stops it (said), and `nodes` shrinks to those started.
void StartEach(const HostDirectory& host, const std::string& program, int first,
               std::vector<Node>& nodes) {
  int started = 0;
  for (Node& node : nodes) {
    if (!StartNode(host, program, first + started, node)) {
      SayWhatLimited(first + started, errno);
      if (node.master >= 0) close(node.master);
      node.master = -1;
      break;
    }
    ++started;
    Pump(nodes, 0);
  }
  nodes.resize(static_cast<std::size_t>(started));
}

bool AllPrompted(std::vector<Node>& nodes, const std::string& whose);
void EndAll(std::vector<Node>& nodes);

// Reads what the nodes send until `release` is closed, sleeping in poll() meanwhile.
void HoldUntilReleased(std::vector<Node>& nodes, int release) {
  std::vector<pollfd> fds{{release, POLLIN, 0}};
  for (const Node& node : nodes) fds.push_back({node.master, POLLIN, 0});
  while (true) {
    if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;
    if (fds[0].revents != 0) return;
    for (std::size_t i = 1; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      char buffer[4096];
      if (read(fds[i].fd, buffer, sizeof buffer) <= 0 && errno != EAGAIN && errno != EINTR) {
        fds[i].fd = -1;  // hung up: its master is closed with the rest at the end
      }
    }
  }
}

Keeper StartKeeper(const HostDirectory& host, const std::string& program, int first,
                   std::size_t count, const std::vector<Keeper>& earlier) {
  int report[2];
  int release[2];
  if (pipe2(report, O_CLOEXEC) != 0 || pipe2(release, O_CLOEXEC) != 0) return {};
  Keeper keeper;
  keeper.pid = fork();
  if (keeper.pid == 0) {
    close(report[0]);
    close(release[1]);
    // Only the bench may let an earlier keeper go.
    for (const Keeper& other : earlier) {
      close(other.report);
      close(other.release);
    }
    std::vector<Node> nodes(count);
    StartEach(host, program, first, nodes);
    if (AllPrompted(nodes, "of the keeper of nodes " + std::to_string(first) + " on")) {
      std::string pids;
      for (const Node& node : nodes) pids += std::to_string(node.pid) + "\n";
      WriteAll(report[1], pids);
    }
    close(report[1]);
    HoldUntilReleased(nodes, release[0]);
    EndAll(nodes);
    _exit(0);
  }
  close(report[1]);
  close(release[0]);
  keeper.report = report[0];
  keeper.release = release[1];
  return keeper;
}

// The nodes a keeper started, once all of them are at the prompt.
void TakeReport(Keeper& keeper, std::vector<Node>& nodes) {
  std::string pids;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(keeper.report, buffer, sizeof buffer)) > 0) pids.append(buffer, n);
  close(keeper.report);
  keeper.report = -1;
  std::istringstream lines(pids);
  pid_t pid = 0;
  while (lines >> pid) {
    Node node;
    node.pid = pid;
    node.prompted = true;
    node.kept = true;
    nodes.push_back(node);
  }
}

void ReleaseKeepers(std::vector<Keeper>& keepers) {
  for (Keeper& keeper : keepers) {
    if (keeper.pid <= 0) continue;
    close(keeper.release);
    waitpid(keeper.pid, nullptr, 0);
    keeper.pid = -1;
  }
}

// Nodes into every place of `nodes`, as many as this process may hold, the others started by
// keepers (begun first, while this process holds few descriptors for them to inherit); the
// nodes of the keepers follow this process's own once all are at the prompt. False when not
// every node this process started reached the prompt.
bool StartNodes(const HostDirectory& host, const std::string& program, std::vector<Node>& nodes,
                std::vector<Keeper>& keepers) {
  const std::size_t count = nodes.size();
  const std::size_t room = OwnRoom();
  const std::size_t own = std::min(count, room);
  for (std::size_t first = own; first < count && room > 0; first += room) {
    keepers.push_back(StartKeeper(host, program, static_cast<int>(first),
                                  std::min(room, count - first), keepers));
  }
  if (!keepers.empty()) {
    std::cout << "this process holds " << own << " nodes (its open files limit is "
              << room + kSpareDescriptors << "), " << keepers.size() << " keepers the other "
              << count - own << std::endl;
  }
  nodes.resize(own);
  StartEach(host, program, 0, nodes);
  const bool prompted = AllPrompted(nodes, "of this process");
  for (Keeper& keeper : keepers) TakeReport(keeper, nodes);
  return prompted;
}

bool AllPrompted(std::vector<Node>& nodes, const std::string& whose) {
  const auto begun = Clock::now();
  const auto all_prompted = [&] {
    return std::all_of(nodes.begin(), nodes.end(), [](const Node& n) { return n.prompted; });
  };
  while (!all_prompted() && SecondsSince(begun) < 300) Pump(nodes, 50);
  if (!all_prompted()) {
    std::cerr << "not every node " << whose << " reached the prompt\n";
    return false;
  }
  std::cout << "every node " << whose << " at the prompt after " << Fixed(SecondsSince(begun), 1)
            << " s" << std::endl;
  const auto settle = Clock::now();
  while (SecondsSince(settle) < kSettleSeconds) Pump(nodes, 100);
  return true;
}

struct Waiting {
  double cpu = 0;          // seconds, all threads of all nodes
  long long switches = 0;  // all threads of all nodes
  double wall = 0;
  double pss_kib = 0;      // a node
};

// What the nodes cost together over kSampleSeconds while they wait.
Waiting Sample(std::vector<Node>& nodes) {
  std::vector<double> cpu_before;
  std::vector<long long> switches_before;
  for (const Node& node : nodes) {
    cpu_before.push_back(CpuSeconds(node.pid));
    switches_before.push_back(ContextSwitches(node.pid));
  }
  const auto sample = Clock::now();
  while (SecondsSince(sample) < kSampleSeconds) Pump(nodes, 100);
  Waiting waiting;
  waiting.wall = SecondsSince(sample);
  long long pss = 0;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    waiting.cpu += CpuSeconds(nodes[i].pid) - cpu_before[i];
    waiting.switches += ContextSwitches(nodes[i].pid) - switches_before[i];
    pss += PssKiB(nodes[i].pid);
  }
  waiting.pss_kib = static_cast<double>(pss) / static_cast<double>(nodes.size());
  return waiting;
}

void PrintWaiting(const std::string& who, const Waiting& waiting, std::size_t count) {
  const double n = static_cast<double>(count);
  Figure("CPU of all " + std::to_string(count) + " waiting " + who + " together over 10 s",
         Fixed(100.0 * waiting.cpu / waiting.wall, 4) + " % of one core (" +
             Fixed(waiting.cpu * 1000, 3) + " ms of CPU in all threads)",
         "0");
  Figure("wake-ups (context switches) of the waiting " + who + " per node per second",
         Fixed(static_cast<double>(waiting.switches) / n / waiting.wall, 3) + " (" +
             std::to_string(waiting.switches) + " in all)",
         "0");
}

// Every node still there ends: its pseudo-terminal is closed, and it is killed when that
// does not end it.
void EndAll(std::vector<Node>& nodes) {
  for (Node& node : nodes) {
    if (node.master >= 0) close(node.master);
    node.master = -1;
  }
  const auto start = Clock::now();
  bool all = false;
  while (!all && SecondsSince(start) < 30) {
    all = true;
    for (Node& node : nodes) all = Reap(node, WNOHANG) && all;
    if (!all) usleep(10000);
  }
  for (Node& node : nodes) {
    if (!node.ended) {
      kill(node.pid, SIGKILL);
      Reap(node, 0);
    }
  }
}

int RunNodes(int count) {
  signal(SIGPIPE, SIG_IGN);
  MakeRoom(count);
  HostDirectory host;
  PrepareHost(host);

  std::vector<Node> nodes(static_cast<std::size_t>(count));
  std::vector<Keeper> keepers;
  const bool prompted = StartNodes(host, host.path() + "/dozey", nodes, keepers);
  const int started = static_cast<int>(nodes.size());
  std::cout << "nodes: " << started << std::endl;
  if (started < 2 || !prompted) {
    EndAll(nodes);
    ReleaseKeepers(keepers);
    return 1;
  }
  const Waiting door = Sample(nodes);
  PrintWaiting("nodes", door, nodes.size());
  Figure("proportional memory (Pss) of all nodes together",
         Fixed(door.pss_kib * static_cast<double>(nodes.size()) / 1024.0, 1) + " MiB (" +
             Fixed(door.pss_kib, 0) + " KiB a node)",
         "< 512 MiB for 1,000 nodes");

  // Hang-ups one at a time, so that each is timed on its own: half by SIGHUP, half by
  // closing the node's pseudo-terminal. They and the leavers below are nodes of this process.
  const auto own = static_cast<std::size_t>(
      std::count_if(nodes.begin(), nodes.end(), [](const Node& n) { return !n.kept; }));
  const std::size_t tries = std::min<std::size_t>(kReactionTries, own / 3);
  std::vector<double> by_signal;
  std::vector<double> by_close;
  int missed = 0;
  for (std::size_t i = 0; i < 2 * tries; ++i) {
    const double ms = Reaction(nodes[i], i < tries);
    if (ms < 0) {
      ++missed;
      continue;
    }
    (i < tries ? by_signal : by_close).push_back(ms);
  }
  Figure("SIGHUP to the end of a waiting node", Percentiles(by_signal), "p99 <= 50 ms");
  Figure("closed pseudo-terminal to the end of a waiting node", Percentiles(by_close),
         "p99 <= 50 ms");
  if (missed > 0) std::cout << "nodes that did not end within 5 s of a hang-up: " << missed << "\n";

  // Up to 800 of the rest leave the dream by the entry prompt's G and must end normally
  // (each takes the day stamps' lock on the way out); any more are hung up afterwards.
  const std::size_t leavers = std::min<std::size_t>(own, 2 * tries + 800);
  for (std::size_t i = 2 * tries; i < leavers; ++i) WriteAll(nodes[i].master, "G");
  const auto leaving = Clock::now();
  const auto all_ended = [&] {
    bool all = true;
    for (std::size_t i = 2 * tries; i < leavers; ++i) all = Reap(nodes[i], WNOHANG) && all;
    return all;
  };
  while (!all_ended() && SecondsSince(leaving) < 300) Pump(nodes, 50);
  int normal = 0;
  int left = 0;
  for (std::size_t i = 2 * tries; i < leavers; ++i) {
    Node& node = nodes[i];
    ++left;
    if (node.ended && WIFEXITED(node.status) && WEXITSTATUS(node.status) == 0 &&
        node.line.find("Escorting you back") != std::string::npos) {
      ++normal;
    }
  }
  std::cout << "nodes that left by G and ended normally: " << normal << " of " << left
            << " (after " << Fixed(SecondsSince(leaving), 1) << " s)" << std::endl;
  EndAll(nodes);
  ReleaseKeepers(keepers);

  // The reference programs, as many, waiting in the same way.
  std::vector<Node> references(static_cast<std::size_t>(started));
  std::vector<Keeper> reference_keepers;
  const bool references_prompted =
      StartNodes(host, PollWaitBinary(), references, reference_keepers);
  if (static_cast<int>(references.size()) < started || !references_prompted) {
    EndAll(references);
    ReleaseKeepers(reference_keepers);
    return 1;
  }
  const Waiting reference = Sample(references);
  EndAll(references);
  ReleaseKeepers(reference_keepers);
  PrintWaiting("reference programs", reference, references.size());
  Compared("proportional memory (Pss) of a waiting node, beside a static C++ program waiting "
           "in poll() on its pseudo-terminal (" + std::to_string(started) + " of each)",
           door.pss_kib, reference.pss_kib, "KiB", 1, 1.3);
  return normal == left && missed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = NodeCount(argc, argv);
  if (count < 2) {
    std::cerr << "at least 2 nodes\n";
    return 1;
  }
  const int status = RunNodes(count);
  PutPtyMaxBack();
  return status;
}
