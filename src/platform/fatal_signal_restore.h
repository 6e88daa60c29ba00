#pragma once

#include <termios.h>

namespace dozey {

// Terminal settings to put back if the program dies of a fault (SIGSEGV, SIGABRT, SIGBUS,
// SIGFPE, SIGILL, SIGTRAP, SIGSYS): the handler restores them and lets the signal end the
// program as it would have.
// Returns a slot for Forget, or -1 when every slot is taken.
int RestoreOnFatalSignal(int fd, const termios& settings);
void ForgetFatalSignalRestore(int slot);

}  // namespace dozey
