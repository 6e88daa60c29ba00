/*
 * Shows one fixed screen for each shop: both public functions hand their texts to a shared helper,
 * which draws a title and two lines and then waits for a key. No gold is read or changed, and
 * nothing is returned.
 */
#include "dream/shops.h"

#include <string_view>

#include "door/screen_frame.h"
#include "door/screen_kit.h"

namespace dozey {

namespace {

void ShopScreen(Door& door, std::string_view goods, std::string_view look,
                std::string_view enough) {
  ScreenOpener(door);
  SceneTitle(door, 2, goods);
  DrawTable(door, TableOrder::PositionFirst, {{5, 1, 2, look}, {6, 1, 2, enough}});
  AnyKeyPause(door, 9);
}

}  // namespace

void WeaponShop(Door& door) {
  ShopScreen(door, "weapons", "You look at your feather pillow, and decide that perhaps",
             "it's all you need for now.... ");
}

void ArmourShop(Door& door) {
  ShopScreen(door, "armor", "You look at your fuzzy pyjamas, and decide that perhaps",
             "they're all you need for now.... ");
}

}  // namespace dozey
