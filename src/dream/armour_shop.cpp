/*
 * Shows the armour shop as the shared shop screen with its own two-line refusal.
 */
#include "dream/armour_shop.h"

#include "dream/shop_screen.h"

namespace dozey {

void ArmourShop(Door& door) {
  ShopScreen(door, "armor", "You look at your fuzzy pyjamas, and decide that perhaps",
             "they're all you need for now.... ");
}

}  // namespace dozey
