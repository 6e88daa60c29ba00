#pragma once

#include <stdexcept>
#include <string>

namespace dozey {

// Any failing file operation; the run's error trap ends the visit on it.
struct FileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws FileError naming what failed, the path and the system's reason (from errno).
[[noreturn]] void ThrowFileError(const std::string& what, const std::string& path);
[[noreturn]] void ThrowFileError(const std::string& what, const std::string& path, int error);

// What a file system that keeps no owners or modes (FAT through FUSE) answers a change of
// them with: every file there has the mount's owner and mode anyway.
bool KeepsNoOwners(int error);

}  // namespace dozey
