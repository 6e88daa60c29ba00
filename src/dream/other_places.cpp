/*
 * Prints a title, a rule and one line, then waits for a key without offering a choice.
 */
#include "dream/other_places.h"

#include "door/screen_frame.h"
#include "door/screen_kit.h"

namespace dozey {

void OtherPlaces(Door& door) {
  ScreenOpener(door);
  DrawTable(door, TableOrder::ColourFirst,
            {{1, 1, 15, "Other options"},
             {2, 1, 2, kShortRule},
             {6, 1, 2, "Currently undeveloped land."}});
  AnyKeyPause(door, 9);
}

}  // namespace dozey
