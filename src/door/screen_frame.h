#pragma once

#include <string_view>

namespace dozey {

struct Door;

void ScreenOpener(Door& door);         // clear; the local status line stays on row 25
void ScreenHeader(Door& door);         // opener, title and rule; leaves colour 2 at row 4
void AnyKeyPause(Door& door, int row); // "<MORE>" and one key
// "Saga of the Grey Wyrm -" and the screen's name on `row`, a blue rule under it.
void SceneTitle(Door& door, int row, std::string_view name);
// The player's line on the local status row 25, which the caller never sees; the terminal
// keeps it there from now on.
void LocalStatusLine(Door& door);

}  // namespace dozey
