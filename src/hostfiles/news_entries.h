#pragma once

#include <string_view>

namespace dozey {

struct Door;

// The kill entry in WYRM's daily news: the dream character's death in the forest, by the
// monster of that name.
void AppendKillEntry(Door& door, std::string_view monster_name);

}  // namespace dozey
