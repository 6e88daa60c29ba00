#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace dozey {

// What a node waiting on a lock shows and how it waits, as the node's terminal does it in a
// visit. The lock protocol has no terminal of its own, so it can run over a stand-in.
class LockWait {
 public:
  virtual ~LockWait() = default;

  // What the caller was shown so far leaves before the node may sit waiting.
  virtual void Flush() = 0;
  // The colour of the wait's messages, set once before the first of them.
  virtual void BeginMessages() = 0;
  // A message at the wait's own place on the screen.
  virtual void ShowMessage(std::string_view text) = 0;
  // Waits so many clock ticks, minding the caller's line and time as every wait does.
  virtual void Delay(int ticks) = 0;
  // The same, ended sooner once `woken` says so, which is asked whenever `fd` has something
  // to read (no descriptor when negative); true when it ended so.
  virtual bool DelayUnless(int ticks, int fd, const std::function<bool()>& woken) = 0;
  // A short sleep, in seconds, that only a signal ends early.
  virtual void Pause(double seconds) = 0;
  // One line for the sysop.
  virtual void Log(const std::string& text) = 0;
  // A draw in [0, 1), for how long a node that lost a freed lock to another holds back.
  virtual double Draw() = 0;
};

}  // namespace dozey
