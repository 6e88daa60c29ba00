#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dozey {

// The start of a file the system keeps (the mount table, the list of accounts), up to `limit`
// bytes, read as it is: such a file is no host file, so the shared directory's rule has no say
// in it. Empty when it cannot be read.
std::string ReadSystemFile(const std::string& path, std::size_t limit);

// The lines of `text`, each without its line end.
std::vector<std::string_view> LinesOf(std::string_view text);

}  // namespace dozey
