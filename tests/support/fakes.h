#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "door/random_source.h"
#include "platform/process/clock.h"
#include "platform/console/console.h"
#include "platform/line/link.h"

// A clock that only moves when told to, or when the code waits: every wait returns at once
// with the time moved on by the wait's length, so waits and delays cost nothing in tests.
class FakeClock : public dozey::Clock {
 public:
  explicit FakeClock(std::string date = "12-22-2026", double seconds_since_midnight = 36000);
  std::string DateText() override;
  std::string TimeText() override;
  double SecondsSinceMidnight() override;
  double MonotonicSeconds() override;
  void Wait(const std::vector<dozey::Watched>& watched, double seconds) override;

  void Advance(double seconds);  // the date moves on at midnight
  // A fake device that will change at `monotonic` ends a wait then, as a descriptor would.
  void WakeAt(double monotonic);
  // A fake device with something waiting ends a wait at once, as a ready descriptor would.
  void WakeWhen(std::function<bool()> ready);
  void SetDate(std::string date);
  double waited = 0;             // total seconds spent in Wait
  int waits = 0;                 // Wait calls
  std::function<void()> after_wait;  // lets a test act at a chosen moment of the waiting
  // A test that forgot a key would wait for ever: after this much waiting Wait throws.
  double give_up_after = 7 * 24 * 3600.0;

 private:
  std::string date_;
  double since_midnight_;
  double monotonic_ = 1000;
  std::vector<double> wake_at_;
  std::vector<std::function<bool()>> ready_;
};

// Scripted keys in, local bytes out. Keys may be held back until the clock passes a moment.
class FakeConsole : public dozey::Console {
 public:
  explicit FakeConsole(FakeClock& clock);
  void Type(std::string_view keys);    // one key per byte
  void TypeKey(std::string key);       // one key of any length, e.g. {'\0', 'H'}
  void PauseFor(double seconds);       // keys typed after this come that much later
  void Write(std::string_view bytes) override;
  std::string ReadKey() override;
  int InputFd() const override { return -1; }
  double KeyDueIn() override;  // until the next key typed for later
  bool Gone() override { return gone; }
  void Restore() override { ++restored; }

  std::string output;   // every byte written, in order
  bool gone = false;    // the sysop's terminal has gone away
  int writes = 0;       // Write calls
  int restored = 0;

 private:
  struct Pending { double at; std::string key; };
  FakeClock& clock_;
  std::deque<Pending> keys_;
  double next_at_ = 0;
};

// Lets a test keep a FakeConsole while the run's own door owns, and destroys, this stand-in.
class ConsoleStandIn : public dozey::Console {
 public:
  explicit ConsoleStandIn(FakeConsole& console) : console_(console) {}
  void Write(std::string_view bytes) override { console_.Write(bytes); }
  std::string ReadKey() override { return console_.ReadKey(); }
  int InputFd() const override { return console_.InputFd(); }
  double KeyDueIn() override { return console_.KeyDueIn(); }
  bool Gone() override { return console_.Gone(); }
  void Restore() override { console_.Restore(); }

 private:
  FakeConsole& console_;
};

// The caller's line: scripted received bytes, a carrier switch, the bytes sent.
class FakeLink : public dozey::Link {
 public:
  bool CarrierLost() override;
  int ReadByte() override;
  std::vector<dozey::Watched> Watches(dozey::Watch) const override { return {}; }
  dozey::SendResult Send(std::string_view bytes) override;
  void Purge() override;
  void Close() override { ++closed; }
  std::string OpenFailure() const override { return open_failure; }

  void Receive(std::string_view bytes);
  bool Waiting() const { return !received_.empty(); }
  // Flow control holds the line for `seconds` of the clock, as a caller's XOFF would.
  void HoldFor(FakeClock& clock, double seconds);
  // The caller hangs up `seconds` from now on the clock, waking the wait in progress.
  void HangUpIn(FakeClock& clock, double seconds);
  bool carrier = true;
  long drop_carrier_after_sent = -1;  // bytes sent before the carrier goes, -1 never
  bool refuse_sends = false;          // every send fails
  std::string open_failure;           // the device could not be opened
  std::function<void()> before_carrier_check;  // lets a test act between two steps of the code
  std::string sent;
  int sends = 0;                      // Send calls that took bytes
  int closed = 0;
  int purged = 0;
  int held_sends = 0;                 // sends that found the line held

 private:
  std::deque<unsigned char> received_;
  FakeClock* hold_clock_ = nullptr;
  double held_until_ = 0;
  FakeClock* hang_up_clock_ = nullptr;
  double hang_up_at_ = 0;
};

// Every Open hands out a stand-in for the one FakeLink the opener keeps, so the test can look
// at the line after the run.
class FakeLinkOpener : public dozey::LinkOpener {
 public:
  std::unique_ptr<dozey::Link> Open(const dozey::LinkRequest& request) override;
  FakeLink link;
  std::vector<dozey::LinkRequest> requests;
};

class ScriptedRandom : public dozey::RandomSource {
 public:
  explicit ScriptedRandom(std::vector<double> draws = {});
  double Next() override;  // throws when the script is used up
  void Seed(double) override { ++seeded; }
  void Add(double r) { draws_.push_back(r); }
  int seeded = 0;

 private:
  std::deque<double> draws_;
};
