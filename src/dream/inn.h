#pragma once

#include "dream/place.h"

namespace dozey {

struct Door;

// The inn's menu, again and again until the player returns to town (or takes a room, which
// ends the dream); names the place that comes next.
Place Inn(Door& door);

}  // namespace dozey
