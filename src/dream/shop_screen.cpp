/*
 * Draws a shop's notice from the caller's three texts, one beside the title and two under the
 * rule, then waits for a key.
 */
#include "dream/shop_screen.h"

#include "door/screen_frame.h"
#include "door/screen_kit.h"

namespace dozey {

void ShopScreen(Door& door, std::string_view goods, std::string_view look,
                std::string_view enough) {
  ScreenOpener(door);
  DrawTable(door, TableOrder::PositionFirst,
            {{2, 1, 15, "Saga of the Grey Wyrm -"},
             {2, 28, 2, goods},
             {3, 1, 1, "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-"},
             {5, 1, 2, look},
             {6, 1, 2, enough}});
  AnyKeyPause(door, 9);
}

}  // namespace dozey
