#pragma once

#include <string>
#include <vector>

namespace dozey {

// Every path in the directory of `path` whose name is the name of `path` in any case, looked
// up afresh each time (another program may have made one a moment ago): `path` itself first
// when it exists, then the others in name order; `path` alone, for the caller to look at,
// when the directory cannot be listed.
std::vector<std::string> AnyCaseSpellings(const std::string& path);

}  // namespace dozey
