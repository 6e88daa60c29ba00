#pragma once

namespace dozey {

struct Door;

// The lightning scene and the choice; ends the run with the return to the host.
void EntryDream(Door& door);

}  // namespace dozey
