#pragma once

namespace dozey {

struct Door;

// The "Other places" screen of the square: nothing there yet, one key and back.
void OtherPlaces(Door& door);

}  // namespace dozey
