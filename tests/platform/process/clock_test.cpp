/*
 * The real system clock is tested for the layout of its texts and for what ends a wait: input on a
 * watched descriptor, the time running out, or a signal. Upper time limits are generous so that a
 * busy machine does not fail them.
 */
#include "platform/process/clock.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <regex>
#include <thread>

#include "support/platform_test_kit.h"

namespace {

using std::chrono::steady_clock;

void Nothing(int) {}

TEST(SystemClock, TextsHaveTheirLayouts) {
  auto clock = dozey::MakeSystemClock();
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
  // Negative descriptors stand for nothing to watch and must be passed over, wherever they are in
  // the list.
  clock->Wait({{-1}, {fds[0], dozey::Watch::Input}, {-5}}, 10);
  EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(5));
  close(fds[0]);
  close(fds[1]);
}

TEST(SystemClock, WaitWithNothingToWatchSleepsItsTime) {
  auto clock = dozey::MakeSystemClock();
  const double start = clock->MonotonicSeconds();
  clock->Wait({{-1}}, 0.05);
  // The bound is 5 ms below the time asked for, to allow for rounding.
  EXPECT_GE(clock->MonotonicSeconds() - start, 0.045);
}

TEST(SystemClock, WaitEndsOnASignal) {
  struct sigaction action {};
  struct sigaction previous {};
  // Without a handler, SIGUSR1 would end the test process.
  action.sa_handler = Nothing;
  sigaction(SIGUSR1, &action, &previous);
  auto clock = dozey::MakeSystemClock();
  const pthread_t waiter = pthread_self();
  std::thread signaller([waiter] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The signal is aimed at the waiting thread, as one sent to the process could be taken by the
    // other.
    pthread_kill(waiter, SIGUSR1);
  });
  const auto start = steady_clock::now();
  clock->Wait({}, 10);
  const auto waited = steady_clock::now() - start;
  signaller.join();
  sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_LT(waited, std::chrono::seconds(5));
}

}  // namespace
