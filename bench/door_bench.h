#pragma once

// What the benchmark programs share: a scratch host directory holding the real door, the door
// started on pseudo-terminals, and the figures the kernel keeps about it.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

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
    std::filesystem::copy_file(DOZEY_BINARY, path_ + "/dozey");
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

  // Settings with COM1 at `com1` (none when empty) and the drop file INFO.<node>.
  void Prepare(const std::string& com1, int node, int com_port, long speed) const {
    Write("DOZEY.CFG", "BoardName=Bench Board\r\n" + (com1.empty() ? "" : "COM1=" + com1 + "\r\n"));
    std::string drop;
    for (const std::string& line :
         {std::string("1"), std::string("3"), std::string("0"), std::string("0"),
          std::string("60"), std::string("`2Grey `0Knight"), std::string("ann"),
          std::string("lee"), std::to_string(com_port), std::to_string(speed),
          std::to_string(speed), std::string("INTERNAL"), std::string("0"),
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
      : started_(Clock::now()) {
    const std::string program = host.path() + "/dozey";
    std::vector<std::string> texts{program, argument};
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_texts{"TERM=ansi", "LANG=C", "LC_ALL=C"};
    std::vector<char*> envp;
    for (std::string& text : env_texts) envp.push_back(text.data());
    envp.push_back(nullptr);
    const std::string dir = host.path();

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

// CPU time the process has used, in seconds: the scheduler's nanosecond count where the
// kernel keeps it, else utime + stime from /proc/<pid>/stat.
inline double CpuSeconds(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  long long nanoseconds = 0;
  if (schedstat >> nanoseconds) return nanoseconds / 1e9;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(all.substr(all.rfind(')') + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoll(field);
    if (i == 15) stime = std::stoll(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

inline void Figure(const std::string& name, const std::string& value, const std::string& target) {
  std::cout << name << ": " << value << " (target: " << target << ")" << std::endl;
}

inline std::string Fixed(double value, int decimals) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(decimals);
  out << value;
  return out.str();
}

}  // namespace bench
