#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/process/clock.h"
#include "support/fakes.h"
#include "terminal/terminal.h"

// Hands every wait to a FakeClock and then lets the test act, so a lock can vanish or a line
// drop at a chosen moment of the waiting.
class WatchedClock : public dozey::Clock {
 public:
  explicit WatchedClock(FakeClock& inner) : inner_(inner) {}
  std::string DateText() override { return inner_.DateText(); }
  std::string TimeText() override { return inner_.TimeText(); }
  double SecondsSinceMidnight() override { return inner_.SecondsSinceMidnight(); }
  double MonotonicSeconds() override { return inner_.MonotonicSeconds(); }
  void Wait(const std::vector<dozey::Watched>& watched, double seconds) override {
    inner_.Wait(watched, seconds);
    if (after_wait) after_wait();
  }

  std::function<void()> after_wait;

 private:
  FakeClock& inner_;
};

// A terminal with ANSI on and a fake console, on a watched fake clock, working in a directory
// of its own that is removed afterwards; it is the working directory meanwhile, so what the
// locks log lands there.
struct LockTestTerminal {
  LockTestTerminal();
  ~LockTestTerminal();

  std::string Path(const std::string& name) const;
  std::string Output() const { return console->output; }

  std::string dir;
  std::string previous_cwd;
  FakeClock fake;
  WatchedClock clock{fake};
  FakeLinkOpener links;
  dozey::Terminal term{clock, links};
  FakeConsole* console;
};

// Seconds the terminal spends on a delay of so many ticks.
inline double TickSeconds(int ticks) { return ticks / dozey::kTicksPerSecond; }

// Independent of the platform's own file functions, so the tests check them too.
std::string Contents(const std::string& path);
bool Exists(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
