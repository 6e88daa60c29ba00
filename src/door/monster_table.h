#pragma once

#include <array>
#include <string>

namespace dozey {

// Rows 0..15, columns 0..2; rows 1 to 8 hold the forest's monsters once a new day began:
// column 1 the name, column 2 the hit points as decimal text.
using MonsterTable = std::array<std::array<std::string, 3>, 16>;

MonsterTable NewMonsterTable();

}  // namespace dozey
