#pragma once

#include <string>

namespace dozey {

// Anything stands under the name: a file, or a symlink, even one that leads nowhere.
bool NamePresent(const std::string& path);

}  // namespace dozey
