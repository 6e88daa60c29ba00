#include "platform/signals.h"

#include <signal.h>

#include <initializer_list>

namespace dozey {

namespace {

volatile sig_atomic_t hang_up = 0;
volatile sig_atomic_t stop = 0;

void OnHangUp(int) { hang_up = 1; }
void OnStop(int) { stop = 1; }

void Handle(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a waiting poll() must wake up and see the flag
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void InstallSignalHandlers() {
  Handle(SIGHUP, OnHangUp);
  Handle(SIGTERM, OnStop);
  Handle(SIGINT, OnStop);
  // A broken line shows up as EPIPE; a run in the background must not be stopped by the tty.
  for (int ignored : {SIGPIPE, SIGTSTP, SIGTTOU, SIGTTIN}) Handle(ignored, SIG_IGN);
}

bool HangUpSignalled() { return hang_up != 0; }
bool StopSignalled() { return stop != 0; }

}  // namespace dozey
