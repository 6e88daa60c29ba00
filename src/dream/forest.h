#pragma once

#include "dream/place.h"

namespace dozey {

struct Door;

// The forest menu: look for something to kill, the healer's hut, or back to town. Names the
// place to enter next: the square, the hut, an event, the forest again or the way home.
Place Forest(Door& door);

}  // namespace dozey
