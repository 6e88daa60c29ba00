#pragma once

#include <functional>
#include <random>
#include <string>
#include <string_view>

#include "lock/lock_wait.h"

namespace dozey {

class Terminal;

// A lock's wait on the node's terminal: its messages in red at row 20, column 50, its delays
// those of the visit (the caller's line and time minded), its log DEBUG.MUL, and its draws
// from a generator of its own, seeded afresh from the kernel so that nodes started together
// draw apart.
class TerminalLockWait final : public LockWait {
 public:
  explicit TerminalLockWait(Terminal& term);

  void Flush() override;
  void BeginMessages() override;
  void ShowMessage(std::string_view text) override;
  void Delay(int ticks) override;
  bool DelayUnless(int ticks, int fd, const std::function<bool()>& woken) override;
  void Pause(double seconds) override;
  void Log(const std::string& text) override;
  double Draw() override;

 private:
  Terminal& term_;
  std::minstd_rand draws_;
};

}  // namespace dozey
