#pragma once

namespace dozey {

struct Door;

// The hub of the dream; returns when the next place is the way home.
void TownSquare(Door& door);

}  // namespace dozey
