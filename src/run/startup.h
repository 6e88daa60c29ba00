#pragma once

#include <string>

namespace dozey {

struct Devices;

// The whole run for a command tail; returns the exit status: 0, or 1 for INSTALL or UNINSTALL
// that failed.
int RunDozey(const std::string& command_tail, Devices& devices);

// The same on this machine's clock, console, lines and program directory.
int RunOnThisMachine(int argc, char** argv);

}  // namespace dozey
