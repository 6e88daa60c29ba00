/*
 * Shows a fixed page and waits for a key; its first two lines take colour 15, set just before the
 * table.
 */
#include "door/screen_frame.h"
#include "door/screen_kit.h"
#include "dream/listings.h"

namespace dozey {

void ConjugalityList(Door& door) {
  ScreenOpener(door);
  Colour(door, 15);
  DrawTable(door, TableOrder::PositionFirst,
            {{1, 32, kSameColour, "** CONJUGALITY LIST **"},
             {3, 1, kSameColour, "No one is married in this realm.... "},
             {5, 1, 2, "'cepting for your parents, of course...."}});
  AnyKeyPause(door, 8);
}

}  // namespace dozey
