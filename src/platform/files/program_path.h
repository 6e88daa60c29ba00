#pragma once

#include <string>

namespace dozey {

// The directory of the path the program was started by, ending in '/', its last part (a
// symlink, perhaps) not resolved; the executable's real directory when started by bare name.
std::string ProgramDirectory();
std::string ExecutableName();  // the last part of that same path
bool IsWorkingDirectory(const std::string& dir);  // `dir` is the process's current directory

}  // namespace dozey
