#include "door/door.h"
#include "door/screen_kit.h"
#include "dream/forest_events.h"

namespace dozey {

Place GoldSackEvent(Door& door) {
  ForestEventFrame(door);
  const int gold = door.random.Draw(1000);
  DrawTable(door, TableOrder::PositionFirst,
            {{6, 1, 2, "You find a sack with" + Number(gold) + " gold in it!"}});
  AddSaturating(door.self.Gold, gold);
  // Keys typed ahead would skip past the find unseen.
  At(door, 8, 1);
  door.term.PrintText("<MORE>");
  door.term.PurgeInput();
  HotKey(door, "");
  return Place::Forest;
}

}  // namespace dozey
