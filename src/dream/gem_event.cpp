#include "dream/forest_events.h"
#include "dream/screen_frame.h"
#include "dream/screen_kit.h"
#include "run/door.h"

namespace dozey {

Place GemEvent(Door& door) {
  ForestEventFrame(door);
  DrawTable(door, TableOrder::PositionFirst,
            {{6, 1, 2, "Fortune smiles, and you find a Gem."}});
  AddSaturating(door.self.Gems, 1);
  AnyKeyPause(door, 8);
  return Place::Forest;
}

}  // namespace dozey
