#pragma once

namespace dozey {

// Handlers only set flags; the terminal reads them on every check of the line.
void InstallSignalHandlers();
bool HangUpSignalled();  // SIGHUP: the caller's carrier is gone
bool StopSignalled();    // SIGTERM or SIGINT: end the run in order

}  // namespace dozey
