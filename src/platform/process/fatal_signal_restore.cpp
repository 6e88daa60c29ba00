#include "platform/process/fatal_signal_restore.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace dozey {

namespace {

constexpr std::size_t kMostFarewell = 16;

// Read by a signal handler, so it can only live in static storage; only this file touches it.
struct Slot {
  volatile sig_atomic_t armed = 0;
  int fd = -1;
  termios settings{};
  volatile sig_atomic_t has_own = 0;
  termios own{};
  volatile sig_atomic_t farewell_size = 0;
  char farewell[kMostFarewell]{};
};

constexpr int kSlots = 4;
Slot slots[kSlots];
volatile sig_atomic_t handlers_installed = 0;

// The faults, after which the program cannot carry on to an orderly end.
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

// What the screen is sent before its settings go back. Only when it takes bytes at once: a
// screen that takes nothing must not hold up the end or the stop.
void SayFarewell(const Slot& slot) {
  const auto size = static_cast<std::size_t>(slot.farewell_size);
  if (size == 0) return;
  pollfd entry{slot.fd, POLLOUT, 0};
  if (poll(&entry, 1, 0) == 1 && (entry.revents & POLLOUT)) {
    [[maybe_unused]] const ssize_t ignored = write(slot.fd, slot.farewell, size);
  }
}

void GiveBack(const Slot& slot) {
  SayFarewell(slot);
  tcsetattr(slot.fd, TCSANOW, &slot.settings);
}

void RestoreAndDie(int signal_number) {
  for (Slot& slot : slots) {
    if (slot.armed) GiveBack(slot);
  }
  // The handler was reset on entry, so the signal raised again takes its default course.
  raise(signal_number);
}

bool InTheForeground(int fd) { return tcgetpgrp(fd) == getpgrp(); }

void InstallHandlers() {
  struct sigaction action {};
  action.sa_handler = RestoreAndDie;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int signal_number : kFatalSignals) sigaction(signal_number, &action, nullptr);
  handlers_installed = 1;
}

}  // namespace

int RestoreOnFatalSignal(int fd, const termios& settings) {
  if (!handlers_installed) InstallHandlers();
  for (int i = 0; i < kSlots; ++i) {
    if (slots[i].armed) continue;
    slots[i].has_own = 0;
    slots[i].farewell_size = 0;
    slots[i].fd = fd;
    slots[i].settings = settings;
    // The slot is complete before the handler may use it.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slots[i].armed = 1;
    return i;
  }
  return -1;
}

void ForgetFatalSignalRestore(int slot) {
  if (slot >= 0 && slot < kSlots) slots[slot].armed = 0;
}

void SetAgainOnContinue(int slot, const termios& settings) {
  if (slot < 0 || slot >= kSlots) return;
  slots[slot].has_own = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  slots[slot].own = settings;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  slots[slot].has_own = 1;
}

void SayFarewellOnGivingBack(int slot, std::string_view bytes) {
  if (slot < 0 || slot >= kSlots) return;
  slots[slot].farewell_size = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  const std::size_t size = std::min(bytes.size(), kMostFarewell);
  std::copy_n(bytes.data(), size, slots[slot].farewell);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  slots[slot].farewell_size = static_cast<sig_atomic_t>(size);
}

bool RestoreTerminalsForStop() {
  bool given_back = false;
  for (Slot& slot : slots) {
    if (slot.armed && InTheForeground(slot.fd)) {
      GiveBack(slot);
      given_back = true;
    }
  }
  return given_back;
}

bool SetTerminalsAgainOnContinue() {
  bool taken_again = false;
  for (Slot& slot : slots) {
    if (slot.armed && slot.has_own && InTheForeground(slot.fd)) {
      tcsetattr(slot.fd, TCSANOW, &slot.own);
      taken_again = true;
    }
  }
  return taken_again;
}

}  // namespace dozey
