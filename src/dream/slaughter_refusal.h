#pragma once

namespace dozey {

struct Door;

// The square's "Slaughter other players": the dreamer thinks better of it.
void SlaughterRefusal(Door& door);

}  // namespace dozey
