#pragma once

namespace dozey {

struct Door;

// King Arthurs weapons: the feather pillow will do.
void WeaponShop(Door& door);

}  // namespace dozey
