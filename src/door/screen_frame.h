#pragma once

namespace dozey {

struct Door;

void ScreenOpener(Door& door);         // clear; the local status line stays on row 25
void ScreenHeader(Door& door);         // opener, title and rule; leaves colour 2 at row 4
void AnyKeyPause(Door& door, int row); // "<MORE>" and one key
// The player's line on the local status row 25, which the caller never sees; the terminal
// keeps it there from now on.
void LocalStatusLine(Door& door);

}  // namespace dozey
