/*
 * Runs pieces of a test in forked children and bounds how long they can hold it up. Spawn starts a
 * child and WaitFor collects it, killing it when it is late; the other helpers are built on these
 * two. LockHolder adds a pair of pipes, so that the child can say when it has the lock and the
 * test can say when to give it back.
 */
#include "support/child_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>

#include "hostfiles/lock_file.h"
#include "platform/process/clock.h"
#include "support/fakes.h"
#include "terminal/terminal.h"

pid_t Spawn(const std::function<void()>& work) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  alarm(60);
  int status = 0;
  try {
    work();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "child %d: %s\n", static_cast<int>(getpid()), e.what());
    status = 1;
  } catch (...) {
    status = 1;
  }
  // _exit skips the exit handlers and the unflushed stdio buffers copied from the test, which
  // would otherwise run or be written twice.
  _exit(status);
}

int WaitFor(pid_t pid, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Waits without WNOHANG, as the kill is certain to end the child, and so leaves no zombie.
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status;
}

bool WaitUntilStopped(pid_t pid) {
  for (int i = 0; i < 500; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state follows the name in brackets, which may hold blanks of its own.
    const std::size_t end = line.rfind(')');
    // In "42 (my app) T 1" the last bracket is at 10 and the state at 12; searching from the end
    // also copes with a bracket inside the name.
    if (end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'T') return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

pid_t AProcessThatHasEnded() {
  const pid_t pid = Spawn([] {});
  // Collecting the child frees its number; until then it would still exist as a zombie.
  WaitFor(pid, 10);
  return pid;
}

int RunUnderSizeLimit(unsigned long limit, const std::function<void()>& work) {
  const pid_t child = Spawn([&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit small{limit, limit};
    // Status 2 tells a limit that could not be set from work that threw, which gives 1.
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) _exit(2);
    work();
  });
  return WaitFor(child, 20);
}

LockHolder::LockHolder(const std::string& guarded_path) {
  int locked[2];
  int release[2];
  if (pipe(locked) != 0 || pipe(release) != 0) throw std::runtime_error("no pipe");
  pid_ = Spawn([&] {
    // Nothing of the test's but the two pipes: a pseudo-terminal kept open here would keep
    // a line up that the test hangs up.
    for (int fd = 3; fd < 1024; ++fd) {
      if (fd != locked[1] && fd != release[0]) close(fd);
    }
    const std::unique_ptr<dozey::Clock> clock = dozey::MakeSystemClock();
    FakeLinkOpener links;
    dozey::Terminal term(*clock, links);
    dozey::FileLock lock(term, guarded_path);
    // Sent only after the lock's constructor has returned, so the test goes on with the lock
    // already taken.
    if (write(locked[1], "L", 1) != 1) return;
    char byte = 0;
    // Blocks here, holding the lock, until Release writes its byte.
    if (read(release[0], &byte, 1) != 1) return;
    lock.Unlock();
  });
  close(locked[1]);
  close(release[0]);
  release_ = release[1];
  pollfd taken{locked[0], POLLIN, 0};
  const bool holds = poll(&taken, 1, 10000) == 1;
  close(locked[0]);
  if (!holds) throw std::runtime_error("the other node never took the lock");
}

LockHolder::~LockHolder() {
  if (release_ >= 0) close(release_);
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    WaitFor(pid_, 10);
  }
}

void LockHolder::Release() {
  if (write(release_, "R", 1) != 1) throw std::runtime_error("the other node is gone");
  WaitFor(pid_, 10);
  // The number may now be given to another process, so the destructor must not kill it.
  pid_ = -1;
}
