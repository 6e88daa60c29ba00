#pragma once

#include <termios.h>

namespace dozey {

// Terminal settings to put back if the program dies of a fault (SIGSEGV, SIGABRT, SIGBUS,
// SIGFPE, SIGILL, SIGTRAP, SIGSYS): the handler restores them and lets the signal end the
// program as it would have.
// Returns a slot for Forget, or -1 when every slot is taken.
int RestoreOnFatalSignal(int fd, const termios& settings);
void ForgetFatalSignalRestore(int slot);

// The run's own settings of that terminal, set again when the program continues after a stop.
void SetAgainOnContinue(int slot, const termios& settings);

// For the signal handlers of a stop and a continue, so safe inside one. Only a terminal whose
// foreground the program is gets touched: in the background it belongs to the shell.
// True when a terminal was given back.
bool RestoreTerminalsForStop();
void SetTerminalsAgainOnContinue();

}  // namespace dozey
