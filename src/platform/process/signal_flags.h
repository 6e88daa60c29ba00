#pragma once

namespace dozey {

// The run's signals, once InstallSignalHandlers has run. A handler sets a flag and wakes the
// wait in progress; the terminal reads the flags on every check of the line:
// - SIGHUP sets the hang-up flag: the caller's carrier is gone.
// - SIGTERM, SIGINT and every other signal that would end the process on the spot set the
//   stop flag: the run ends in order, the terminal put back and no lock left behind.
// - SIGTSTP at a terminal the run holds gives the terminal back as found and stops the
//   program; SIGCONT sets the run's terminal modes again, and TerminalTakenAgain says so
//   once, for the screen to be drawn again. Without such a terminal the stop is ignored, as
//   the tty's own are.
// - SIGPIPE, SIGXFSZ, SIGTTOU and SIGTTIN are ignored: a broken line shows up as EPIPE, a file
//   past the size limit as EFBIG, and a run in the background is not stopped by the tty.
void InstallSignalHandlers();
bool HangUpSignalled();
bool StopSignalled();
bool TerminalTakenAgain();

// Readable from the moment a handled signal has come, so a wait that begins just after one
// still ends at once; -1 before the handlers are installed. Drained by the wait it woke.
int SignalWakeFd();
void DrainSignalWake();

}  // namespace dozey
