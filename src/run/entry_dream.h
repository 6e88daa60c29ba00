#pragma once

namespace dozey {

struct Door;

// The lightning scene and the choice; ends the program through the return to the host.
[[noreturn]] void EntryDream(Door& door);

}  // namespace dozey
