#include "dream/forest_events.h"
#include "dream/screen_frame.h"
#include "dream/screen_kit.h"

namespace dozey {

void ForestEventFrame(Door& door) {
  ScreenOpener(door);
  DrawTable(door, TableOrder::PositionFirst,
            {{3, 1, 15, "Event in the forest"}, {4, 1, 10, kShortRule}});
}

}  // namespace dozey
