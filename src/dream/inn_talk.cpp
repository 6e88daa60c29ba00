/*
 * Two inn scenes that print their text and wait for a key, leaving the dream character as it was.
 * Neither asks a question, so control simply returns to the inn's menu.
 */
#include <string>

#include "door/door.h"
#include "door/screen_frame.h"
#include "door/screen_kit.h"
#include "dream/inn_scenes.h"
#include "dream/inn_title.h"

namespace dozey {

void ConversePatrons(Door& door) {
  ScreenHeader(door);
  Colour(door, 2);
  DrawTable(door, TableOrder::PositionFirst,
            {{5, 1, kSameColour, "You look around the crowded room....  and it immediately becomes"},
             {6, 1, kSameColour, "obvious that there's no one here you'd wish to speak to...."},
             {8, 1, kSameColour, "Or...  perhaps that's the other way around..."}});
  AnyKeyPause(door, 11);
}

void TalkToBartender(Door& door) {
  ScreenOpener(door);
  InnSceneTitle(door, 1, "Bartender");
  // The speech runs over two rows: its opening quote stands here on row 8, and the closing one
  // ends row 9.
  const std::string never_heard = "\"I don't recall ever hearing the name " + door.player.FirstName;
  DrawTable(door, TableOrder::PositionFirst,
            {{5, 1, 2, "You find the bartender, and ask him if he will talk"},
             {6, 1, 2, "privately with you."},
             {8, 1, 5, never_heard},
             {9, 1, 5, "before!  Get outta my face!\""}});
  Colour(door, 2);
  AnyKeyPause(door, 12);
}

}  // namespace dozey
