/*
 * Hands the whole visit to ShopScreen, supplying only this shop's own words.
 */
#include "dream/weapon_shop.h"

#include "dream/shop_screen.h"

namespace dozey {

void WeaponShop(Door& door) {
  ShopScreen(door, "weapons", "You look at your feather pillow, and decide that perhaps",
             "it's all you need for now.... ");
}

}  // namespace dozey
