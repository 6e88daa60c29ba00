/*
 * Tells of a found gem, adds it to the player's gems, waits for a key and names the forest as the
 * next place.
 */
#include "door/door.h"
#include "door/screen_frame.h"
#include "door/screen_kit.h"
#include "dream/forest_events.h"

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
