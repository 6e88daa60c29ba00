/*
 * Signals must never end or stop the run directly; the handlers record a hang-up or a stop, which
 * the run asks about, and they also cut short a wait. Each check runs in a forked child, whose
 * exit status carries the answer back. Within a child the handlers are installed first, then
 * signals are raised, then the flags are read.
 */
#include "platform/process/signal_flags.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "platform/process/clock.h"
#include "support/platform_test_kit.h"

namespace {

// The handlers change the whole process, so they are tried in a child of their own.
int InChild(bool (*check)()) {
  // The result is 0 when the check holds, 1 when it fails, 100 when a signal ended the child and
  // 101 when it was still there after about five seconds.
  const pid_t child = fork();
  // _exit keeps the child from running the parent's exit handlers and the remaining tests.
  if (child == 0) _exit(check() ? 0 : 1);
  int status = 0;
  for (int i = 0; i < 500; ++i) {
    if (waitpid(child, &status, WNOHANG) == child) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return 101;
}

TEST(Signals, HandlersOnlySetFlagsAndNothingStopsTheRun) {
  EXPECT_EQ(InChild([] {
              dozey::InstallSignalHandlers();
              if (dozey::HangUpSignalled() || dozey::StopSignalled()) return false;
              raise(SIGPIPE);
              // By default this signal and the next would suspend the child, and the parent would
              // then give up with 101.
              raise(SIGTTOU);
              raise(SIGTSTP);
              raise(SIGHUP);
              if (!dozey::HangUpSignalled() || dozey::StopSignalled()) return false;
              raise(SIGINT);
              return dozey::StopSignalled();
            }),
            0);
  EXPECT_EQ(InChild([] {
              dozey::InstallSignalHandlers();
              raise(SIGTERM);
              struct sigaction hang_up {};
              sigaction(SIGHUP, nullptr, &hang_up);
              // Without SA_RESTART, a blocked system call returns when the signal comes instead of
              // carrying on.
              return dozey::StopSignalled() && !dozey::HangUpSignalled() &&
                     !(hang_up.sa_flags & SA_RESTART);
            }),
            0);
}

// A signal that lands after the run last looked at its flags but before the wait begins
// must still end that wait at once.
bool SignalJustBeforeTheWaitEndsIt(int signal_number) {
  dozey::InstallSignalHandlers();
  auto clock = dozey::MakeSystemClock();
  int fds[2];
  if (pipe(fds) != 0) return false;
  // raise returns only after the handler has run, so the signal itself can no longer interrupt the
  // wait; something must have been kept for it.
  raise(signal_number);
  const double start = clock->MonotonicSeconds();
  // Nothing is ever written to the pipe, so only the signal can end this wait early.
  clock->Wait({{fds[0], dozey::Watch::Input}}, 30);
  if (clock->MonotonicSeconds() - start > 5) return false;
  // The wake is spent: the next wait sleeps its time again.
  const double again = clock->MonotonicSeconds();
  clock->Wait({}, 0.05);
  return clock->MonotonicSeconds() - again >= 0.045;
}

TEST(Signals, ASignalJustBeforeAWaitStillEndsIt) {
  EXPECT_EQ(InChild([] {
              return SignalJustBeforeTheWaitEndsIt(SIGHUP) && dozey::HangUpSignalled();
            }),
            0);
  EXPECT_EQ(InChild([] {
              return SignalJustBeforeTheWaitEndsIt(SIGTERM) && dozey::StopSignalled();
            }),
            0);
}

TEST(Signals, EverySignalThatWouldEndTheProcessEndsTheRunInOrderAndAFileLimitIsAnError) {
  EXPECT_EQ(InChild([] {
              dozey::InstallSignalHandlers();
              raise(SIGXFSZ);
              if (dozey::StopSignalled()) return false;
              for (int ending : {SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGPOLL,
                                 SIGPWR, SIGSTKFLT, SIGXCPU, SIGRTMIN, SIGRTMAX}) {
                raise(ending);
              }
              return dozey::StopSignalled() && !dozey::HangUpSignalled();
            }),
            0);
}

}  // namespace
