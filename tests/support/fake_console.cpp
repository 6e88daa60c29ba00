/*
 * Queues scripted keys, each stamped with the clock time from which it may be read, and gathers
 * what the code writes. ReadKey and KeyDueIn look only at the front of the queue, so keys keep
 * their typed order.
 */
#include <algorithm>
#include <limits>

#include "support/fakes.h"

FakeConsole::FakeConsole(FakeClock& clock) : clock_(clock) {}

void FakeConsole::Type(std::string_view keys) {
  for (char key : keys) TypeKey(std::string(1, key));
}

void FakeConsole::TypeKey(std::string key) { keys_.push_back({next_at_, std::move(key)}); }

void FakeConsole::PauseFor(double seconds) {
  // Pauses add up: at 1000, pauses of 2 and 3 stamp the next key 1005.
  next_at_ = std::max(next_at_, clock_.MonotonicSeconds()) + seconds;
}

void FakeConsole::Write(std::string_view bytes) {
  output += bytes;
  ++writes;
}

double FakeConsole::KeyDueIn() {
  if (keys_.empty()) return std::numeric_limits<double>::infinity();
  return std::max(0.0, keys_.front().at - clock_.MonotonicSeconds());
}

std::string FakeConsole::ReadKey() {
  if (keys_.empty() || keys_.front().at > clock_.MonotonicSeconds()) return "";
  std::string key = std::move(keys_.front().key);
  keys_.pop_front();
  return key;
}
