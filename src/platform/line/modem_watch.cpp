#include "platform/line/modem_watch.h"

#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>

namespace dozey {

namespace {

// Interrupts the helper thread's blocking call when the watch stops. SIGURG is otherwise
// ignored by default and never ends the process, so taking it costs nothing.
constexpr int kStopSignal = SIGURG;

void NothingToDo(int) {}

void PrepareStopSignal() {
  struct sigaction action {};
  action.sa_handler = NothingToDo;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: the blocked call must return
  sigaction(kStopSignal, &action, nullptr);
}

}  // namespace

ModemWatch::ModemWatch(std::unique_ptr<ModemLines> lines, double check_seconds)
    : lines_(std::move(lines)),
      check_seconds_(check_seconds),
      changed_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC), true) {
  PrepareStopSignal();
  // The thread takes no signal meant for the process: only its own stop signal reaches it.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  thread_ = std::thread([this] { Run(); });
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

ModemWatch::~ModemWatch() {
  stopping_ = true;
  std::unique_lock<std::mutex> lock(mutex_);
  // A stop signal that lands just before the thread blocks is lost, so it is sent again
  // until the thread has seen the stop.
  while (!finished_) {
    pthread_kill(thread_.native_handle(), kStopSignal);
    finished_signal_.wait_for(lock, std::chrono::milliseconds(10));
  }
  lock.unlock();
  thread_.join();
}

void ModemWatch::Acknowledge() {
  pending_ = false;
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t ignored = read(changed_.fd(), &count, sizeof count);
}

void ModemWatch::Notify() {
  pending_ = true;
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t ignored = write(changed_.fd(), &one, sizeof one);
}

void ModemWatch::PauseForCheck() {
  const double whole = std::floor(check_seconds_);
  timespec pause{static_cast<time_t>(whole),
                 static_cast<long>((check_seconds_ - whole) * 1e9)};
  nanosleep(&pause, nullptr);  // the stop signal cuts it short
}

void ModemWatch::Run() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, kStopSignal);
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);

  bool up = lines_->CarrierUp();
  while (!stopping_) {
    if (!on_a_timer_) {
      const ModemLines::Change change = lines_->WaitForChange();
      if (change == ModemLines::Change::Unsupported) on_a_timer_ = true;
      if (change == ModemLines::Change::Came) Notify();
      continue;
    }
    PauseForCheck();
    if (stopping_) break;
    const bool now_up = lines_->CarrierUp();
    if (now_up != up) Notify();
    up = now_up;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  finished_ = true;
  finished_signal_.notify_all();
}

}  // namespace dozey
