#pragma once

#include "dream/place.h"

namespace dozey {

struct Door;

// The chance encounters of the forest, each in place of a fight: one screen, perhaps one
// question, then back to the forest menu.
Place GemEvent(Door& door);
Place GoldSackEvent(Door& door);
Place OldManEvent(Door& door);
Place ThievesGuildEvent(Door& door);
Place OldHagEvent(Door& door);

}  // namespace dozey
