#include "platform/process/signal_flags.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <initializer_list>

#include "platform/process/fatal_signal_restore.h"

namespace dozey {

namespace {

volatile sig_atomic_t hang_up = 0;
volatile sig_atomic_t stop = 0;
std::atomic<bool> terminal_taken_again{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set inside a signal handler");
int wake_read = -1;
int wake_write = -1;

void Wake() {
  const int saved = errno;
  if (wake_write >= 0) {
    const char byte = 1;
    // A full pipe already wakes every wait; nothing is lost by a failed write.
    [[maybe_unused]] const ssize_t ignored = write(wake_write, &byte, 1);
  }
  errno = saved;
}

void OnHangUp(int) {
  hang_up = 1;
  Wake();
}

void OnStop(int) {
  stop = 1;
  Wake();
}

// Asked to stop (SIGTSTP) at a terminal the run holds: the terminal goes back to the shell as
// found, then the program stops, and the continue that follows makes it the run's again.
// Without one (a board's node in the background) the request is ignored, as the tty's are.
void OnStopRequest(int) {
  const int saved = errno;
  if (RestoreTerminalsForStop()) raise(SIGSTOP);
  errno = saved;
}

// After any stop, SIGSTOP included, the shell has put its own terminal modes back, and has
// written on the screen meanwhile.
void OnContinue(int) {
  const int saved = errno;
  if (SetTerminalsAgainOnContinue()) terminal_taken_again = true;
  errno = saved;
  Wake();
}

void Handle(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a waiting poll() must wake up and see the flag
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void InstallSignalHandlers() {
  if (wake_read < 0) {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
      wake_read = fds[0];
      wake_write = fds[1];
    }
  }
  Handle(SIGHUP, OnHangUp);
  // Every signal whose default would end the process at once, leaving the terminal raw and a
  // lock behind, ends the run in order instead.
  for (int ending : {SIGTERM, SIGINT, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF,
                     SIGPOLL, SIGPWR, SIGSTKFLT, SIGXCPU}) {
    Handle(ending, OnStop);
  }
  for (int real_time = SIGRTMIN; real_time <= SIGRTMAX; ++real_time) Handle(real_time, OnStop);
  Handle(SIGTSTP, OnStopRequest);
  Handle(SIGCONT, OnContinue);
  // A broken line shows up as EPIPE, a file past the size limit as EFBIG (a file error like
  // any other); a run in the background must not be stopped by the tty.
  for (int ignored : {SIGPIPE, SIGXFSZ, SIGTTOU, SIGTTIN}) Handle(ignored, SIG_IGN);
}

bool HangUpSignalled() { return hang_up != 0; }
bool StopSignalled() { return stop != 0; }
bool TerminalTakenAgain() { return terminal_taken_again.exchange(false); }

int SignalWakeFd() { return wake_read; }

void DrainSignalWake() {
  if (wake_read < 0) return;
  char bytes[64];
  while (read(wake_read, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace dozey
