#include "platform/process/fatal_signal_restore.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace dozey {

namespace {

// Read by a signal handler, so it can only live in static storage; only this file touches it.
struct Slot {
  volatile sig_atomic_t armed = 0;
  int fd = -1;
  termios settings{};
  volatile sig_atomic_t has_own = 0;
  termios own{};
};

constexpr int kSlots = 4;
Slot slots[kSlots];
volatile sig_atomic_t handlers_installed = 0;

// The faults, after which the program cannot carry on to an orderly end.
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

void RestoreAndDie(int signal_number) {
  for (Slot& slot : slots) {
    if (slot.armed) tcsetattr(slot.fd, TCSANOW, &slot.settings);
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

bool RestoreTerminalsForStop() {
  bool given_back = false;
  for (Slot& slot : slots) {
    if (slot.armed && InTheForeground(slot.fd)) {
      tcsetattr(slot.fd, TCSANOW, &slot.settings);
      given_back = true;
    }
  }
  return given_back;
}

void SetTerminalsAgainOnContinue() {
  for (Slot& slot : slots) {
    if (slot.armed && slot.has_own && InTheForeground(slot.fd)) {
      tcsetattr(slot.fd, TCSANOW, &slot.own);
    }
  }
}

}  // namespace dozey
