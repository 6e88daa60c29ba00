/*
 * Draws a scene's title with the saga's name at column 1, the scene's name at column 28 and the
 * rule one row below.
 */
#include "dream/inn_title.h"

#include "door/screen_kit.h"

namespace dozey {

namespace {

constexpr std::string_view kSceneRule = "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";

}  // namespace

void InnSceneTitle(Door& door, int row, std::string_view name) {
  DrawTable(door, TableOrder::PositionFirst,
            {{row, 1, 15, "Saga of the Grey Wyrm -"},
             {row, 28, 2, name},
             {row + 1, 1, 1, kSceneRule}});
}

}  // namespace dozey
