/*
 * Prints the messenger's apology and waits for a key; the speech's second row names no colour, so
 * it keeps that of the first.
 */
#include "dream/messenger_scene.h"

#include "door/screen_frame.h"
#include "door/screen_kit.h"

namespace dozey {

void MessengerScene(Door& door) {
  ScreenHeader(door);
  DrawTable(door, TableOrder::PositionFirst,
            {{5, 1, 15, "You are stopped by a messenger on foot...."},
             {7, 1, 2, "\"Sorry...  my horse isn't well today."},
             {8, 1, kSameColour, "Perhaps I'll be able to take your message another time\""}});
  AnyKeyPause(door, 11);
}

}  // namespace dozey
