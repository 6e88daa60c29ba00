// Many nodes of one board waiting at the entry dream's prompt, each a real `dozey <n>` on a
// pseudo-terminal of its own as the board's standard input/output link: what they cost
// together while their callers think, and how fast a hang-up ends one.
//
// Nodes: DOZEY_BENCH_NODES or --nodes N (default 1000).
#include <sys/syscall.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "door_bench.h"

namespace {

using namespace bench;

constexpr const char* kPrompt = "Whatever do you do, ";
constexpr double kSampleSeconds = 10;
constexpr int kReactionTries = 100;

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
};

bool StartNode(const HostDirectory& host, int number, Node& node) {
  node.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (node.master < 0 || grantpt(node.master) != 0 || unlockpt(node.master) != 0) return false;
  const std::string device = ptsname(node.master);
  const std::string program = host.path() + "/dozey";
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
  node.pidfd = static_cast<int>(syscall(SYS_pidfd_open, node.pid, 0));
  return node.pidfd >= 0;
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
  if (node.ended) return true;
  if (waitpid(node.pid, &node.status, options) != node.pid) return false;
  node.ended = true;
  close(node.pidfd);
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

double ThreadsCpuSeconds(pid_t pid) {
  double sum = 0;
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ignored;
  for (const auto& task : std::filesystem::directory_iterator(dir, ignored)) {
    std::ifstream in(task.path() / "schedstat");
    long long nanoseconds = 0;
    if (in >> nanoseconds) sum += static_cast<double>(nanoseconds) / 1e9;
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

}  // namespace

int main(int argc, char** argv) {
  const int count = NodeCount(argc, argv);
  if (count < 2) {
    std::cerr << "at least 2 nodes\n";
    return 1;
  }
  signal(SIGPIPE, SIG_IGN);
  HostDirectory host;
  PrepareHost(host);

  std::vector<Node> nodes(static_cast<std::size_t>(count));
  int started = 0;
  for (Node& node : nodes) {
    if (!StartNode(host, started, node)) {
      std::cerr << "could start only " << started << " nodes: " << std::strerror(errno) << "\n";
      if (node.master >= 0) close(node.master);
      break;
    }
    ++started;
    Pump(nodes, 0);
  }
  nodes.resize(static_cast<std::size_t>(started));
  std::cout << "nodes: " << started << std::endl;

  const auto begun = Clock::now();
  const auto all_prompted = [&] {
    return std::all_of(nodes.begin(), nodes.end(), [](const Node& n) { return n.prompted; });
  };
  while (!all_prompted() && SecondsSince(begun) < 300) Pump(nodes, 50);
  if (!all_prompted()) {
    std::cerr << "not every node reached the prompt\n";
    return 1;
  }
  std::cout << "every node at the prompt after " << Fixed(SecondsSince(begun), 1) << " s"
            << std::endl;
  const auto settle = Clock::now();
  while (SecondsSince(settle) < 1) Pump(nodes, 100);

  std::vector<double> cpu_before;
  std::vector<long long> switches_before;
  for (const Node& node : nodes) {
    cpu_before.push_back(ThreadsCpuSeconds(node.pid));
    switches_before.push_back(ContextSwitches(node.pid));
  }
  const auto sample = Clock::now();
  while (SecondsSince(sample) < kSampleSeconds) Pump(nodes, 100);
  const double wall = SecondsSince(sample);
  double cpu = 0;
  long long switches = 0;
  long long pss = 0;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    cpu += ThreadsCpuSeconds(nodes[i].pid) - cpu_before[i];
    switches += ContextSwitches(nodes[i].pid) - switches_before[i];
    pss += PssKiB(nodes[i].pid);
  }
  const double n = static_cast<double>(nodes.size());
  Figure("CPU of all " + std::to_string(started) + " waiting nodes together over 10 s",
         Fixed(100.0 * cpu / wall, 4) + " % of one core (" + Fixed(cpu * 1000, 3) +
             " ms of CPU in all)",
         "< 0.5 %");
  Figure("wake-ups (context switches) per waiting node per second",
         Fixed(static_cast<double>(switches) / n / wall, 3) + " (" + std::to_string(switches) +
             " in all)",
         "<= 0.1");
  Figure("proportional memory (Pss) of all nodes together",
         Fixed(static_cast<double>(pss) / 1024.0, 1) + " MiB (" +
             Fixed(static_cast<double>(pss) / n, 0) + " KiB a node)",
         "< 512 MiB");

  // Hang-ups one at a time, so that each is timed on its own: half by SIGHUP, half by
  // closing the node's pseudo-terminal.
  const std::size_t tries = std::min<std::size_t>(kReactionTries, nodes.size() / 3);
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

  // The rest leave the dream by the entry prompt's G and must end normally.
  for (std::size_t i = 2 * tries; i < nodes.size(); ++i) WriteAll(nodes[i].master, "G");
  const auto leaving = Clock::now();
  const auto all_ended = [&] {
    bool all = true;
    for (Node& node : nodes) all = Reap(node, WNOHANG) && all;
    return all;
  };
  while (!all_ended() && SecondsSince(leaving) < 300) Pump(nodes, 50);
  int normal = 0;
  int left = 0;
  for (std::size_t i = 2 * tries; i < nodes.size(); ++i) {
    Node& node = nodes[i];
    ++left;
    if (node.ended && WIFEXITED(node.status) && WEXITSTATUS(node.status) == 0 &&
        node.line.find("Escorting you back") != std::string::npos) {
      ++normal;
    }
  }
  std::cout << "nodes that left by G and ended normally: " << normal << " of " << left
            << " (after " << Fixed(SecondsSince(leaving), 1) << " s)" << std::endl;
  for (Node& node : nodes) {
    if (!node.ended) {
      kill(node.pid, SIGKILL);
      Reap(node, 0);
    }
    if (node.master >= 0) close(node.master);
  }
  return normal == left && missed == 0 ? 0 : 1;
}
