#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dozey {

// The spellings under which the door and the programs beside it make a file of this name:
// the name as given, then all in upper case, as DOS makes every name, then all in lower case,
// as a Unix port may; each once. A file under any other mixture of cases is not one of them.
std::vector<std::string> SpellingsOf(std::string_view name);

// The files other than `path` itself that stand under the other spellings of its name. Each
// is looked at afresh by its name, so a directory of thousands of mail files is never read
// for it; none where the directory ignores case, since there `path` already is every
// spelling of the name.
std::vector<std::string> OtherSpellingsPresent(const std::string& path);

}  // namespace dozey
