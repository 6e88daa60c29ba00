#pragma once

#include <string>

namespace dozey {

// Whether accounts other than the owner of `path` may change it: it is world-writable, or
// group-writable without the sticky bit (in a sticky directory the group may add files but
// not replace another's). False when it cannot be looked at.
bool WritableByOthers(const std::string& path);

}  // namespace dozey
