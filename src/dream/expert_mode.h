#pragma once

namespace dozey {

struct Door;

// The old man who doubts the player is an expert, told slowly.
void ExpertMode(Door& door);

}  // namespace dozey
