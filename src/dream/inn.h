#pragma once

#include "dream/place.h"

namespace dozey {

struct Door;

// The inn's menu, again and again until the player returns to town (or takes a room, which
// ends the dream); names the place that comes next.
Place Inn(Door& door);

// The inn's own scenes. Each comes back to the inn, but a room taken ends the dream: the
// room names the way home as the next place, anything else the inn.
void ConversePatrons(Door& door);
void TalkToBartender(Door& door);
Place GetRoom(Door& door);

}  // namespace dozey
