#pragma once

#include <termios.h>

#include <string_view>

namespace dozey {

// Terminal settings to put back if the program dies of a fault (SIGSEGV, SIGABRT, SIGBUS,
// SIGFPE, SIGILL, SIGTRAP, SIGSYS): the handler restores them and lets the signal end the
// program as it would have.
// Returns a slot for Forget, or -1 when every slot is taken.
int RestoreOnFatalSignal(int fd, const termios& settings);
void ForgetFatalSignalRestore(int slot);

// The run's own settings of that terminal, set again when the program continues after a stop.
void SetAgainOnContinue(int slot, const termios& settings);

// A few bytes (16 at most) sent to that terminal just before a fault or a stop puts its
// settings back, when it takes them at once; "" for none.
void SayFarewellOnGivingBack(int slot, std::string_view bytes);

// For the signal handlers of a stop and a continue, so safe inside one. Only a terminal whose
// foreground the program is gets touched: in the background it belongs to the shell.
// True when a terminal was given back, or taken again.
bool RestoreTerminalsForStop();
bool SetTerminalsAgainOnContinue();

}  // namespace dozey
