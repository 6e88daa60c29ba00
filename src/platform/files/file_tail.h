#pragma once

#include <cstddef>
#include <string>

namespace dozey {

// The last `limit` bytes of a file (all of a shorter one); nothing when the file is missing.
// Only the end is read, however long the file.
std::string ReadFileEnd(const std::string& path, std::size_t limit);

}  // namespace dozey
