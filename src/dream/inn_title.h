#pragma once

#include <string_view>

namespace dozey {

struct Door;

// The title of the bartender's and the bard's screens: "Saga of the Grey Wyrm -" and the
// scene's name on `row`, a blue rule under it.
void InnSceneTitle(Door& door, int row, std::string_view name);

}  // namespace dozey
