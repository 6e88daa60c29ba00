#include "door/door.h"
#include "door/screen_frame.h"
#include "door/screen_kit.h"
#include "dream/listings.h"

namespace dozey {

void PeopleOnline(Door& door) {
  ScreenHeader(door);  // leaves the cursor where the line starts
  Colour(door, 10);
  door.term.PrintText(door.player.FullName);
  Colour(door, 2);
  door.term.PrintText(" fell asleep just a short while ago....");
  AnyKeyPause(door, 7);
}

}  // namespace dozey
