#pragma once

namespace dozey {

struct Door;

// The inn's menu, again and again until the player returns to town (or takes a room, which
// ends the dream).
void Inn(Door& door);

}  // namespace dozey
