#pragma once

// What the benchmark programs share: a scratch host directory holding the real door, the door
// started on pseudo-terminals, and the figures the kernel keeps about it.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The door measured: the one this build made, or DOZEY_BENCH_BINARY (an older build, to
// print the figures of before a change in the same way).
inline std::string DoorBinary() {
  const char* other = getenv("DOZEY_BENCH_BINARY");
  return other != nullptr && *other != '\0' ? other : DOZEY_BINARY;
}

// The reference programs, built beside the benchmarks: a C++ hello (dynamic, as a C++
// program is usually built) and a C++ program that only waits in poll() on its terminal,
// built the way the door is (static).
inline std::string HelloBinary() { return DOZEY_REFERENCE_HELLO; }
inline std::string PollWaitBinary() { return DOZEY_REFERENCE_POLL_WAIT; }
inline std::string KeyAnswerBinary() { return DOZEY_REFERENCE_KEY_ANSWER; }
// The floor: a static C program that draws a screen and waits in poll() for a key
// (bench/reference/screen_wait.c), built with glibc and with musl; the musl one is empty
// where musl-gcc was missing.
inline std::string GlibcFloorBinary() { return DOZEY_REFERENCE_C_GLIBC; }
inline std::string MuslFloorBinary() {
  const std::string path = DOZEY_REFERENCE_C_MUSL;
  return access(path.c_str(), X_OK) == 0 ? path : "";
}

// What the door writes on its console and on the caller's line, read as it comes, so that
// neither pseudo-terminal ever fills up and holds the door back. A side it lacks is -1.
class Streams {
 public:
  Streams(int console, int line) : fds_{console, line} {}

  std::string console;  // every byte so far
  std::string line;

  // Reads what comes within `ms`; false when nothing did.
  bool Pump(int ms) {
    pollfd p[2] = {{fds_[0], POLLIN, 0}, {fds_[1], POLLIN, 0}};
    if (poll(p, 2, ms) <= 0) return false;
    bool got = false;
    for (int i = 0; i < 2; ++i) {
      if (p[i].revents == 0) continue;
      char buffer[8192];
      const ssize_t n = read(fds_[i], buffer, sizeof buffer);
      if (n > 0) {
        (i == 0 ? console : line).append(buffer, static_cast<std::size_t>(n));
        got = true;
      } else {
        fds_[i] = -1;  // hung up
      }
    }
    return got;
  }

  // Reads until `text` has come on that side after position `from`; false after `ms`.
  bool UntilOnLine(std::string_view text, int ms, std::size_t from = 0) {
    return Until(line, text, ms, from);
  }

  // Until the caller's line shows the entry dream's question; says so when it never does.
  bool UntilEntryPrompt() {
    if (UntilOnLine("Whatever do you do, ", 15000)) return true;
    std::cerr << "the entry dream never asked\n";
    return false;
  }
  bool UntilOnConsole(std::string_view text, int ms, std::size_t from = 0) {
    return Until(console, text, ms, from);
  }

  // Reads until nothing more comes for `quiet_ms`.
  void UntilQuiet(int quiet_ms) {
    while (Pump(quiet_ms)) {
    }
  }

 private:
  bool Until(const std::string& side, std::string_view text, int ms, std::size_t from) {
    const auto start = Clock::now();
    while (side.find(text, from) == std::string::npos) {
      const int left = ms - static_cast<int>(SecondsSince(start) * 1000);
      if (left <= 0) return false;
      if (!Pump(left < 20 ? left : 20) && fds_[0] < 0 && fds_[1] < 0) return false;
    }
    return true;
  }

  int fds_[2];
};

inline void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("write failed");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// A WYRM directory with the door in it, every player free to dream today.
class HostDirectory {
 public:
  HostDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dozey-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    path_ = pattern;
    std::filesystem::copy_file(DoorBinary(), path_ + "/dozey");
    ResetDayStamps();
  }
  ~HostDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  HostDirectory(const HostDirectory&) = delete;
  HostDirectory& operator=(const HostDirectory&) = delete;

  const std::string& path() const { return path_; }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
  }

  // Settings with COM1 at `com1` (none when empty) and the drop file INFO.<node>; the driver
  // FOSSIL is the board's own connection on standard input and output.
  void Prepare(const std::string& com1, int node, int com_port, long speed,
               const std::string& driver = "INTERNAL") const {
    Write("DOZEY.CFG", "BoardName=Bench Board\r\n" + (com1.empty() ? "" : "COM1=" + com1 + "\r\n"));
    std::string drop;
    for (const std::string& line :
         {std::string("1"), std::string("3"), std::string("0"), std::string("0"),
          std::string("60"), std::string("`2Grey `0Knight"), std::string("ann"),
          std::string("lee"), std::to_string(com_port), std::to_string(speed),
          std::to_string(speed), driver, std::string("0"),
          std::string("0")}) {
      drop += line + "\r\n";
    }
    Write("INFO." + std::to_string(node), drop);
  }

  // 500 records of the install stamp, 1 January 1995.
  void ResetDayStamps() const {
    std::string bytes;
    for (int i = 0; i < 500; ++i) bytes += std::string("\x8c\x87\x00\x00", 4);
    Write("DOZEY.DTE", bytes);
  }

 private:
  std::string path_;
};

// A bare pseudo-terminal pair standing for the caller's serial line.
class Line {
 public:
  Line() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
      throw std::runtime_error("no pseudo-terminal pair");
    }
    device_ = ptsname(master_);
    slave_ = open(device_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    tcgetattr(slave_, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
  }
  ~Line() {
    close(master_);
    close(slave_);
  }
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;

  const std::string& device() const { return device_; }
  int fd() const { return master_; }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string device_;
};

// The door started in the host directory. With a console it runs under a new 80 x 25
// pseudo-terminal as the sysop's screen; without one its standard input and output are
// /dev/null, so its only writes are those to the caller's line.
class Door {
 public:
  Door(const HostDirectory& host, const std::string& argument, bool with_console)
      : Door(host.path() + "/dozey", argument, host.path(), with_console) {}

  // Any program, started the same way in `dir`.
  Door(const std::string& program, const std::string& argument, const std::string& dir,
       bool with_console)
      : started_(Clock::now()) {
    std::vector<std::string> texts{program};
    if (!argument.empty()) texts.push_back(argument);
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_texts{"TERM=ansi", "LANG=C", "LC_ALL=C"};
    std::vector<char*> envp;
    for (std::string& text : env_texts) envp.push_back(text.data());
    envp.push_back(nullptr);

    if (with_console) {
      winsize size{};
      size.ws_row = 25;
      size.ws_col = 80;
      pid_ = forkpty(&console_, nullptr, nullptr, &size);
    } else {
      pid_ = fork();
    }
    if (pid_ < 0) throw std::runtime_error("cannot start the door");
    if (pid_ == 0) {
      if (!with_console) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
      }
      if (chdir(dir.c_str()) != 0) _exit(126);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
  }
  ~Door() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (console_ >= 0) close(console_);
  }
  Door(const Door&) = delete;
  Door& operator=(const Door&) = delete;

  pid_t pid() const { return pid_; }
  int console() const { return console_; }
  Clock::time_point started() const { return started_; }

  // Waits for the program to end by itself, reading its screen meanwhile; the CPU time of
  // all its threads, or -1 when it did not end within `seconds`.
  double CpuAtTheEnd(double seconds) {
    const auto start = Clock::now();
    Streams drain(console_, -1);
    for (;;) {
      int status = 0;
      rusage usage{};
      if (wait4(pid_, &status, WNOHANG, &usage) == pid_) {
        pid_ = -1;
        return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
      }
      if (SecondsSince(start) > seconds) return -1;
      drain.Pump(5);
    }
  }

  // SIGTERM ends a visit in order without handing anything to the host.
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    const auto start = Clock::now();
    while (waitpid(pid_, nullptr, WNOHANG) == 0) {
      if (SecondsSince(start) > 5) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        break;
      }
      Streams drain(console_, -1);
      drain.Pump(10);
    }
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int console_ = -1;
  Clock::time_point started_;
};

// One field of a /proc/<pid>/ file of "name: value" lines.
inline long long ProcField(pid_t pid, const std::string& file, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(name + ":", 0) == 0) return std::stoll(line.substr(name.size() + 1));
  }
  throw std::runtime_error("no " + name + " in /proc/<pid>/" + file);
}

// CPU time the process has used so far, in seconds, summed over all its threads: the
// scheduler's nanosecond count of each.
inline double CpuSeconds(pid_t pid) {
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

// A row of the figures table of docs/benchmarks.md; bench/run.sh gathers every line that
// begins with "| " into the table it prints at the end.
inline void Row(const std::string& name, const std::string& door, const std::string& reference,
                const std::string& ratio, const std::string& target) {
  std::cout << "| " << name << " | " << door << " | " << reference << " | " << ratio << " | "
            << target << " |" << std::endl;
}

inline void Figure(const std::string& name, const std::string& value, const std::string& target) {
  std::cout << name << ": " << value << " (target: " << target << ")" << std::endl;
  Row(name, value, "", "", target);
}

inline std::string Fixed(double value, int decimals) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(decimals);
  out << value;
  return out.str();
}

// A figure of the door beside the same figure of its reference, with their ratio and the
// target the ratio must meet.
inline void Compared(const std::string& name, double door, double reference,
                     const std::string& unit, int decimals, double most_ratio) {
  const double ratio = reference > 0 ? door / reference : 0;
  std::cout << name << ": dozey " << Fixed(door, decimals) << " " << unit << ", reference "
            << Fixed(reference, decimals) << " " << unit << ", ratio " << Fixed(ratio, 2)
            << " (target: <= " << Fixed(most_ratio, 2) << "x"
            << (ratio <= most_ratio ? ", met" : ", NOT met") << ")" << std::endl;
  Row(name, Fixed(door, decimals) + " " + unit, Fixed(reference, decimals) + " " + unit,
      Fixed(ratio, 2) + " (one reading each)",
      "<= " + Fixed(most_ratio, 2) + "x" + (ratio <= most_ratio ? " (met)" : " (NOT met)"));
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A figure taken in rounds, the door and its reference in turns: the medians of each, and the
// least, median and greatest of the per-round ratios; the target is judged on the median
// ratio, or none when `most_ratio` is 0.
inline void ComparedRounds(const std::string& name, const std::vector<double>& door,
                           const std::vector<double>& reference, const std::string& unit,
                           int decimals, double most_ratio) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < door.size() && i < reference.size(); ++i) {
    if (reference[i] > 0) ratios.push_back(door[i] / reference[i]);
  }
  if (ratios.empty()) return;
  const double median = Median(ratios);
  const std::string spread = Fixed(*std::min_element(ratios.begin(), ratios.end()), 2) + " / " +
                             Fixed(median, 2) + " / " +
                             Fixed(*std::max_element(ratios.begin(), ratios.end()), 2);
  const std::string target =
      most_ratio > 0 ? "<= " + Fixed(most_ratio, 2) + "x" + (median <= most_ratio ? " (met)"
                                                                                   : " (NOT met)")
                     : "none";
  std::cout << name << ": dozey " << Fixed(Median(door), decimals) << " " << unit
            << ", reference " << Fixed(Median(reference), decimals) << " " << unit
            << ", ratio min / median / max " << spread << " (target: " << target << ")"
            << std::endl;
  Row(name, Fixed(Median(door), decimals) + " " + unit,
      Fixed(Median(reference), decimals) + " " + unit, spread, target);
}

}  // namespace bench
