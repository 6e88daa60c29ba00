#pragma once

#include <string>
#include <vector>

namespace dozey {

// The files other than `path` itself that stand under the spellings of its name another
// program makes: all in upper case, as DOS makes every name, and all in lower case, as a
// Unix port may. Each is looked at afresh by its name, so a directory of thousands of mail
// files is never read for it; none where the directory ignores case, since there `path`
// already is every spelling of the name.
std::vector<std::string> OtherSpellingsPresent(const std::string& path);

}  // namespace dozey
