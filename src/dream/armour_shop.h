#pragma once

namespace dozey {

struct Door;

// Abduls armor: the fuzzy pyjamas will do.
void ArmourShop(Door& door);

}  // namespace dozey
