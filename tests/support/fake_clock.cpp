/*
 * Keeps the simulated time that tests run on: a monotonic count, the seconds since midnight and a
 * date text, moved together by Advance. Wait cuts the requested time to the next registered wake
 * moment, or to nothing when a device is ready, advances by what is left and then runs the test's
 * hook. No real time is spent.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "support/fakes.h"

namespace {

constexpr double kDay = 24 * 3600.0;

// The mm-dd-yyyy text of the day after.
std::string NextDay(const std::string& date) {
  unsigned month = 0, day = 0;
  int year = 0;
  if (std::sscanf(date.c_str(), "%u-%u-%d", &month, &day, &year) != 3) {
    throw std::invalid_argument("not a mm-dd-yyyy date: " + date);
  }
  // Adding to a count of days carries over month and year ends: 12-31-2026 becomes 01-01-2027.
  const std::chrono::year_month_day next{
      std::chrono::sys_days{std::chrono::year{year} / month / day} + std::chrono::days{1}};
  char text[32];
  std::snprintf(text, sizeof text, "%02u-%02u-%04d", static_cast<unsigned>(next.month()),
                static_cast<unsigned>(next.day()), static_cast<int>(next.year()));
  return text;
}

}  // namespace

FakeClock::FakeClock(std::string date, double seconds_since_midnight)
    : date_(std::move(date)), since_midnight_(seconds_since_midnight) {}

std::string FakeClock::DateText() { return date_; }

std::string FakeClock::TimeText() {
  // Fractions are dropped, not rounded: 36000.9 gives 10:00:00.
  const int seconds = static_cast<int>(std::floor(since_midnight_)) % 86400;
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

double FakeClock::SecondsSinceMidnight() { return since_midnight_; }

double FakeClock::MonotonicSeconds() { return monotonic_; }

void FakeClock::Wait(const std::vector<dozey::Watched>&, double seconds) {
  ++waits;
  if (seconds < 0) seconds = 0;
  for (const auto& ready : ready_) {
    if (ready()) seconds = 0;
  }
  for (double at : wake_at_) {
    // Moments already reached are skipped, or they would cut every later wait to nothing. At 1000,
    // a wait of 10 with a wake at 1004 lasts 4.
    if (at > monotonic_) seconds = std::min(seconds, at - monotonic_);
  }
  waited += seconds;
  if (waited > give_up_after) throw std::runtime_error("waited too long");
  Advance(seconds);
  if (after_wait) after_wait();
}

void FakeClock::Advance(double seconds) {
  monotonic_ += seconds;
  since_midnight_ += seconds;
  // One advance may pass several midnights: 180000 seconds from midnight leave 7200 and move the
  // date on two days.
  while (since_midnight_ >= kDay) {
    since_midnight_ -= kDay;
    date_ = NextDay(date_);
  }
}

void FakeClock::WakeAt(double monotonic) { wake_at_.push_back(monotonic); }

void FakeClock::WakeWhen(std::function<bool()> ready) { ready_.push_back(std::move(ready)); }

void FakeClock::SetDate(std::string date) { date_ = std::move(date); }
