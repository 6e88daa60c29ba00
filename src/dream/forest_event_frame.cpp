/*
 * Opens a forest event's screen with the title on row 3 and a rule on row 4.
 */
#include "door/screen_frame.h"
#include "door/screen_kit.h"
#include "dream/forest_events.h"

namespace dozey {

void ForestEventFrame(Door& door) {
  ScreenOpener(door);
  DrawTable(door, TableOrder::PositionFirst,
            {{3, 1, 15, "Event in the forest"}, {4, 1, 10, kShortRule}});
}

}  // namespace dozey
