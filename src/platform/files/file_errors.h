#pragma once

#include <string>

namespace dozey {

// Throws FileError naming what failed, the path and the system's reason (from errno).
[[noreturn]] void ThrowFileError(const std::string& what, const std::string& path);
[[noreturn]] void ThrowFileError(const std::string& what, const std::string& path, int error);

}  // namespace dozey
