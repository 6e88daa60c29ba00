#pragma once

namespace dozey {

struct Door;

void ScreenOpener(Door& door);         // clear, then the local status line on row 25
void ScreenHeader(Door& door);         // opener, title and rule; leaves colour 2 at row 4
void AnyKeyPause(Door& door, int row); // "<MORE>" and one key
// The local status line of row 25, which the caller never sees.
void LocalStatusLine(Door& door);

}  // namespace dozey
