#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/process/descriptor.h"

namespace dozey {

// The modem lines of a serial line, as the watch's helper thread sees them.
class ModemLines {
 public:
  enum class Change { Came, Interrupted, Unsupported };
  virtual ~ModemLines() = default;
  virtual bool CarrierUp() = 0;
  // Blocks until the carrier-detect line changes. Interrupted when a signal came first;
  // Unsupported when the driver cannot report changes at all.
  virtual Change WaitForChange() = 0;
};

// Watches the carrier of a serial line on a helper thread, so that a wait learns at once of
// a dropped carrier without waking on a timer: where the driver reports modem-line changes
// the thread sleeps until one comes; where it cannot, the thread looks once every
// `check_seconds`. Each change makes fd() readable until Acknowledge.
class ModemWatch {
 public:
  explicit ModemWatch(std::unique_ptr<ModemLines> lines, double check_seconds = 1.0);
  ~ModemWatch();  // stops the thread and waits for it
  ModemWatch(const ModemWatch&) = delete;
  ModemWatch& operator=(const ModemWatch&) = delete;

  int fd() const { return changed_.fd(); }
  // A change has come since the last Acknowledge; asks nothing of the system.
  bool Changed() const { return pending_; }
  void Acknowledge();  // the change has been looked at
  bool OnATimer() const { return on_a_timer_; }  // the driver reports no changes

 private:
  void Run();
  void Notify();
  void PauseForCheck();

  std::unique_ptr<ModemLines> lines_;
  double check_seconds_;
  Descriptor changed_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> on_a_timer_{false};
  std::atomic<bool> pending_{false};
  std::mutex mutex_;
  std::condition_variable finished_signal_;
  bool finished_ = false;
  std::thread thread_;
};

}  // namespace dozey
