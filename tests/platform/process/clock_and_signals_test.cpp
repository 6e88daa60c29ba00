/*
 * Checks the system clock's texts and waits, and the flags that the signal handlers set. The two
 * meet in Wait, which a signal has to end even when it lands just before the wait begins. Tests
 * that install the handlers run their check through InChild, in a forked process, so neither
 * handlers nor flags leak into other tests; a result of 0 there means the check held.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <regex>
#include <thread>

#include "platform/process/clock.h"
#include "platform/process/signal_flags.h"
#include "support/platform_test_kit.h"

namespace {

using std::chrono::steady_clock;

TEST(SystemClock, TextsHaveTheirLayouts) {
  auto clock = dozey::MakeSystemClock();
  // Layout only: a day such as 39 would pass.
  EXPECT_TRUE(std::regex_match(clock->DateText(), std::regex(R"((0[1-9]|1[0-2])-[0-3]\d-\d{4})")));
  EXPECT_TRUE(std::regex_match(clock->TimeText(), std::regex(R"([0-2]\d:[0-5]\d:[0-5]\d)")));
  const double seconds = clock->SecondsSinceMidnight();
  EXPECT_GE(seconds, 0.0);
  EXPECT_LT(seconds, 86401.0);
}

TEST(SystemClock, WaitEndsAtOnceWhenAWatchedDescriptorHasInput) {
  auto clock = dozey::MakeSystemClock();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "k", 1), 1);
  const auto start = steady_clock::now();
  // Entries with negative descriptors stand on both sides of the real one and must not hide it.
  clock->Wait({{-1}, {fds[0], dozey::Watch::Input}, {-5}}, 10);
  EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(5));
  close(fds[0]);
  close(fds[1]);
}

TEST(SystemClock, WaitWithNothingToWatchSleepsItsTime) {
  auto clock = dozey::MakeSystemClock();
  const double start = clock->MonotonicSeconds();
  clock->Wait({{-1}}, 0.05);
  EXPECT_GE(clock->MonotonicSeconds() - start, 0.045);
}

// A caught signal interrupts a wait, whereas SIGUSR1 left at its default would end the process.
void Nothing(int) {}

TEST(SystemClock, WaitEndsOnASignal) {
  struct sigaction action {};
  struct sigaction previous {};
  action.sa_handler = Nothing;
  sigaction(SIGUSR1, &action, &previous);
  auto clock = dozey::MakeSystemClock();
  const pthread_t waiter = pthread_self();
  std::thread signaller([waiter] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Aimed at the waiting thread, since a signal sent to the process could be handled by this one
    // instead.
    pthread_kill(waiter, SIGUSR1);
  });
  const auto start = steady_clock::now();
  clock->Wait({}, 10);
  const auto waited = steady_clock::now() - start;
  // Joined before the old action returns, so a late signal cannot meet the default one.
  signaller.join();
  sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_LT(waited, std::chrono::seconds(5));
}

// The handlers change the whole process, so they are tried in a child of their own.
int InChild(bool (*check)()) {
  const pid_t child = fork();
  // _exit skips the exit handlers and buffered output the child inherited from the test program.
  if (child == 0) _exit(check() ? 0 : 1);
  int status = 0;
  // 500 rounds of 10 ms give the child about five seconds. A child ended by a signal gives 100,
  // one that ran out of time 101.
  for (int i = 0; i < 500; ++i) {
    if (waitpid(child, &status, WNOHANG) == child) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(child, SIGKILL);
  // Reaps the killed child, so no zombie is left.
  waitpid(child, &status, 0);
  return 101;
}

TEST(Signals, HandlersOnlySetFlagsAndNothingStopsTheRun) {
  EXPECT_EQ(InChild([] {
              dozey::InstallSignalHandlers();
              if (dozey::HangUpSignalled() || dozey::StopSignalled()) return false;
              // Unhandled, SIGPIPE would kill the child and the next two would stop it. waitpid
              // does not report a stopped child here, so that would show as 101.
              raise(SIGPIPE);
              raise(SIGTTOU);
              raise(SIGTSTP);
              raise(SIGHUP);
              if (!dozey::HangUpSignalled() || dozey::StopSignalled()) return false;
              raise(SIGINT);
              return dozey::StopSignalled();
            }),
            0);
  // A new child starts with clear flags, since those set above were set in the other process.
  EXPECT_EQ(InChild([] {
              dozey::InstallSignalHandlers();
              raise(SIGTERM);
              struct sigaction hang_up {};
              sigaction(SIGHUP, nullptr, &hang_up);
              // Without SA_RESTART a blocking call returns early with EINTR instead of carrying on
              // after the handler.
              return dozey::StopSignalled() && !dozey::HangUpSignalled() &&
                     !(hang_up.sa_flags & SA_RESTART);
            }),
            0);
}

}  // namespace

namespace {

// A signal that lands after the run last looked at its flags but before the wait begins
// must still end that wait at once.
bool SignalJustBeforeTheWaitEndsIt(int signal_number) {
  dozey::InstallSignalHandlers();
  auto clock = dozey::MakeSystemClock();
  int fds[2];
  if (pipe(fds) != 0) return false;
  // raise returns only after the handler has run, so the signal is wholly past when Wait starts.
  raise(signal_number);
  const double start = clock->MonotonicSeconds();
  // Nothing is written to the pipe, so only the signal can end this wait. If it slept on, InChild
  // would kill the child long before the 30 seconds were up.
  clock->Wait({{fds[0], dozey::Watch::Input}}, 30);
  if (clock->MonotonicSeconds() - start > 5) return false;
  // The wake is spent: the next wait sleeps its time again.
  const double again = clock->MonotonicSeconds();
  clock->Wait({}, 0.05);
  return clock->MonotonicSeconds() - again >= 0.045;
}

}  // namespace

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
              // With SIGXFSZ survived, a write past the file size limit fails with an error the
              // program can handle, so no stop is flagged.
              raise(SIGXFSZ);
              if (dozey::StopSignalled()) return false;
              // Reaching the return shows that none of these killed the child; the flag is read
              // once, after them all.
              for (int ending : {SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGPOLL,
                                 SIGPWR, SIGSTKFLT, SIGXCPU, SIGRTMIN, SIGRTMAX}) {
                raise(ending);
              }
              return dozey::StopSignalled() && !dozey::HangUpSignalled();
            }),
            0);
}
