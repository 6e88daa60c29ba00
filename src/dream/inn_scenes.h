#pragma once

#include "dream/place.h"

namespace dozey {

struct Door;

// The scenes of the inn's menu. Each returns to the inn, but a room taken ends the dream:
// the room names the way home as the next place, anything else the inn.
void ConversePatrons(Door& door);
void TalkToBartender(Door& door);
Place GetRoom(Door& door);
void FlirtBarmaid(Door& door);  // once a dream
void HearBard(Door& door);      // one song a dream

}  // namespace dozey
