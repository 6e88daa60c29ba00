#pragma once

namespace dozey {

struct Door;

// Milo Quill the bard at the inn, who sings one song a dream; back to the inn.
void HearBard(Door& door);

}  // namespace dozey
