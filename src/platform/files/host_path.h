#pragma once

#include <string>
#include <string_view>

namespace dozey {

// `name` in `dir` regardless of case; a file that does not exist yet gets the upper-case name.
std::string HostPath(const std::string& dir, std::string_view name);
// Anything stands under the name: a file, or a symlink, even one that leads nowhere.
bool NamePresent(const std::string& path);

}  // namespace dozey
