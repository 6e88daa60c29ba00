#pragma once

namespace dozey {

// Handlers only set flags and wake the wait in progress; the terminal reads the flags on every
// check of the line.
void InstallSignalHandlers();
bool HangUpSignalled();  // SIGHUP: the caller's carrier is gone
// SIGTERM, SIGINT and every other signal that would end the process on the spot: end the run
// in order.
bool StopSignalled();

// Readable from the moment a handled signal has come, so a wait that begins just after one
// still ends at once; -1 before the handlers are installed. Drained by the wait it woke.
int SignalWakeFd();
void DrainSignalWake();

}  // namespace dozey
