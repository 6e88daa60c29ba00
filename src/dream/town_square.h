#pragma once

namespace dozey {

struct Door;

// The hub of the dream; runs until the player leaves the program.
[[noreturn]] void TownSquare(Door& door);

}  // namespace dozey
