#pragma once

namespace dozey {

struct Door;

// Violet the barmaid at the inn, who may be flirted with once a dream; back to the inn.
void FlirtBarmaid(Door& door);

}  // namespace dozey
