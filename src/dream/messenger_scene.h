#pragma once

namespace dozey {

struct Door;

// The square's write-mail entry: no mail leaves the dream, and a messenger says so.
void MessengerScene(Door& door);

}  // namespace dozey
