#pragma once

namespace dozey {

// What a wait watches a descriptor for. A hang-up or an error on it ends the wait whatever
// was asked, so HangUp alone watches a line without waking for the bytes it brings.
enum class Watch { Input, Room, HangUp };

struct Watched {
  int fd = -1;  // skipped when negative
  Watch what = Watch::Input;
};

}  // namespace dozey
