#pragma once

#include "dream/place.h"

namespace dozey {

struct Door;

// Which place the hut sends the player back to when the visit is over.
enum class HealerMode { FromTown, FromForest };

// The healer's hut: hit points at 5 gold each, one action a visit; names the place to go back to.
Place Healer(Door& door, HealerMode mode);

}  // namespace dozey
