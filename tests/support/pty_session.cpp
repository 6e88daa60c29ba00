/*
 * Runs a program on a pseudo-terminal of its own, and offers a bare raw pair to stand for a line.
 * PtySession forks the program, sends it keys through the master and feeds what comes back into
 * both a byte log and a Screen, which the ReadUntil forms examine. Nothing reads in the
 * background: output is taken in only while ReadOnce runs, directly or through the waiting
 * methods. PtyPair reads in the same way but keeps plain bytes, with no child or screen.
 */
#include "support/pty_session.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point After(int ms) { return Clock::now() + std::chrono::milliseconds(ms); }

// Never negative, because poll takes a negative time-out to mean wait for ever.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("write to pseudo-terminal failed");
    // A terminal may take only part of the bytes, so the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The pointers lead into `texts`, which must stay alive and unchanged while they are used. The
// closing null is how execve finds the end of the list.
std::vector<char*> NullTerminated(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

std::vector<std::string> TerminalEnvironment(std::string_view lang) {
  std::vector<std::string> env{"TERM=ansi", "LANG=" + std::string(lang),
                               "LC_ALL=" + std::string(lang)};
  // PATH is the one variable taken over from the test's own environment, so other settings of the
  // user's do not reach the program.
  if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
  return env;
}

std::vector<std::string> ProgramCommand(const std::string& path,
                                        const std::vector<std::string>& args) {
  std::vector<std::string> command{path};
  const char* emulator = std::getenv("DOZEY_E2E_EMULATOR");
  // For a path without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is
  // compared.
  if (emulator != nullptr && *emulator != '\0' && path.substr(path.rfind('/') + 1) == "dozey") {
    command = {emulator, "-0", path, path};
  }
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

PtySession::PtySession(const PtyProgram& program) {
  // Everything the child needs is built before the fork: after it only exec may run.
  std::vector<std::string> argv_texts = ProgramCommand(program.path, program.args);
  std::vector<std::string> env_texts = program.env;
  std::vector<char*> argv = NullTerminated(argv_texts);
  std::vector<char*> envp = NullTerminated(env_texts);
  const std::string dir = program.working_dir;
  const long file_size_limit = program.file_size_limit;
  const int mask = program.umask;
  const int uid = program.uid;
  const int gid = program.gid;

  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  // The slave becomes the child's controlling terminal and its standard input, output and error.
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    // Each step that can fail before the program runs has its own exit code, 124 to 127, so a test
    // can tell them apart.
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
    if (file_size_limit >= 0) {
      // An ignored signal stays ignored across exec, as the limit stays in force, so the program
      // gets EFBIG from a write instead of being killed.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{static_cast<rlim_t>(file_size_limit),
                         static_cast<rlim_t>(file_size_limit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
    }
    if (mask >= 0) umask(static_cast<mode_t>(mask));
    // The order matters: setuid comes last because the steps before it need the privileges it
    // gives up.
    if (uid >= 0 && (fchown(STDIN_FILENO, static_cast<uid_t>(uid), static_cast<gid_t>(gid)) != 0 ||
                     setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(gid)) != 0 ||
                     setuid(static_cast<uid_t>(uid)) != 0)) {
      _exit(124);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // Programs started later must not inherit the master, or closing it here would not hang up this
  // terminal.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
}

PtySession::~PtySession() {
  // Until it is reaped the child keeps its pid, so the kill cannot reach another process.
  if (!reaped_) {
    kill(pid_, SIGKILL);
    Reap(0);
  }
  if (master_ >= 0) close(master_);
}

void PtySession::Send(std::string_view bytes) { WriteAll(master_, bytes); }

bool PtySession::ReadOnce(int timeout_ms) {
  if (eof_ || master_ < 0) {
    // Sleeping out the time keeps the callers' loops from spinning once there is nothing left to
    // read.
    if (timeout_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
    return false;
  }
  pollfd p{master_, POLLIN, 0};
  const int ready = poll(&p, 1, timeout_ms);
  if (ready <= 0) return false;
  char buffer[4096];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  if (n > 0) {
    const std::string_view bytes(buffer, static_cast<std::size_t>(n));
    output_.append(bytes);
    screen_.Feed(bytes);
    return true;
  }
  if (n < 0 && errno == EINTR) return false;
  // The slave side is closed: the child and everything it started have let the terminal go.
  eof_ = true;
  return false;
}

void PtySession::ReadFor(int ms) {
  const auto deadline = After(ms);
  // Reads at least once, so ReadFor(0) still takes in what is already waiting.
  do {
    ReadOnce(MillisecondsLeft(deadline));
  } while (MillisecondsLeft(deadline) > 0);
}

bool PtySession::ReadUntil(std::string_view text, int timeout_ms) {
  return ReadUntil(
      [text](const Screen& screen) {
        for (int row = 1; row <= 25; ++row) {
          // Rows are searched one by one, so a text that wraps onto the next row is not found.
          if (screen.Row(row).find(text) != std::string::npos) return true;
        }
        return false;
      },
      timeout_ms);
}

bool PtySession::ReadUntil(const std::function<bool(const Screen&)>& done, int timeout_ms) {
  const auto deadline = After(timeout_ms);
  // The screen is examined before any reading, so a condition that already holds succeeds even
  // with a time-out of 0.
  while (!done(screen_)) {
    const int left = MillisecondsLeft(deadline);
    if (left == 0) return false;
    ReadOnce(left < 20 ? left : 20);
  }
  return true;
}

bool PtySession::Reap(int options) {
  int raw = 0;
  pid_t got;
  do {
    got = waitpid(pid_, &raw, options);
  } while (got < 0 && errno == EINTR);
  // With WNOHANG a result of 0 means the child still runs; status_ is then left as it was.
  if (got != pid_) return false;
  reaped_ = true;
  if (WIFEXITED(raw)) {
    status_.exited = true;
    status_.code = WEXITSTATUS(raw);
  } else if (WIFSIGNALED(raw)) {
    status_.signal = WTERMSIG(raw);
    status_.core_dumped = WCOREDUMP(raw);
  }
  return true;
}

ExitStatus PtySession::WaitForExit(int timeout_ms) {
  const auto deadline = After(timeout_ms);
  while (!reaped_ && !Reap(WNOHANG)) {
    const int left = MillisecondsLeft(deadline);
    if (left == 0) {
      kill(pid_, SIGKILL);
      Reap(0);
      status_.timed_out = true;
      break;
    }
    // Reading while waiting keeps the terminal's buffer from filling up, which would block the
    // child in a write and stop it from ever ending.
    ReadOnce(left < 10 ? left : 10);
  }
  // What the child wrote just before it ended is still in the terminal.
  const auto drain_deadline = After(200);
  // Ends at the first 20 ms without output. The limit of 200 ms is for a process the child left
  // behind that goes on writing.
  while (!eof_ && MillisecondsLeft(drain_deadline) > 0 && ReadOnce(20)) {
  }
  return status_;
}

void PtySession::HangUp() {
  // Closing the master hangs up the child's terminal. The child itself is not reaped here; that is
  // left to WaitForExit or the destructor.
  if (master_ >= 0) close(master_);
  master_ = -1;
  eof_ = true;
}

PtyPair::PtyPair() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    throw std::runtime_error("no pseudo-terminal pair");
  }
  const char* name = ptsname(master_);
  if (name == nullptr) throw std::runtime_error("no pseudo-terminal name");
  device_ = name;
  // Keeping a slave descriptor open means the master does not see a hang-up when a program using
  // the device closes it.
  slave_ = open(device_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) throw std::runtime_error("cannot open " + device_);
  termios raw{};
  tcgetattr(slave_, &raw);
  // Raw mode turns off echo, line editing and newline translation, so bytes cross the pair
  // unchanged.
  cfmakeraw(&raw);
  tcsetattr(slave_, TCSANOW, &raw);
}

PtyPair::~PtyPair() {
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

void PtyPair::Send(std::string_view bytes) { WriteAll(master_, bytes); }

void PtyPair::ReadOnce(int timeout_ms) {
  if (master_ < 0) {
    if (timeout_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
    return;
  }
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return;
  char buffer[4096];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  if (n > 0) received_.append(buffer, static_cast<std::size_t>(n));
}

void PtyPair::ReadFor(int ms) {
  const auto deadline = After(ms);
  do {
    ReadOnce(MillisecondsLeft(deadline));
  } while (MillisecondsLeft(deadline) > 0);
}

bool PtyPair::ReadUntil(std::string_view text, int timeout_ms) {
  const auto deadline = After(timeout_ms);
  // All that was received since the start is searched, so a text that came earlier matches at
  // once.
  while (received_.find(text) == std::string::npos) {
    const int left = MillisecondsLeft(deadline);
    if (left == 0) return false;
    ReadOnce(left < 20 ? left : 20);
  }
  return true;
}

void PtyPair::HangUp() {
  // Both descriptors are marked closed, so later reads only sleep out their time and the
  // destructor has nothing to close.
  if (slave_ >= 0) close(slave_);
  if (master_ >= 0) close(master_);
  slave_ = -1;
  master_ = -1;
}
