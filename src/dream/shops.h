#pragma once

namespace dozey {

struct Door;

// The two shops of the town square, where the player looks at what the dream already gave
// and buys nothing.
void WeaponShop(Door& door);  // King Arthurs weapons: the feather pillow will do
void ArmourShop(Door& door);  // Abduls armor: the fuzzy pyjamas will do

}  // namespace dozey
