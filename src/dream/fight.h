#pragma once

#include "dream/place.h"

namespace dozey {

struct Door;

// A fight with the monster of that row of the monster table, from its first screen to a kill
// or a flight (back to the forest) or the dream character's death (the way home).
Place Fight(Door& door, int monster_row);

}  // namespace dozey
