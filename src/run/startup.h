#pragma once

#include <string>

namespace dozey {

struct Devices;

// The whole run for a command tail; returns the exit status, which is always 0.
int RunDozey(const std::string& command_tail, Devices& devices);

}  // namespace dozey
