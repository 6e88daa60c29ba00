/*
 * Asks whether to lead an old man to the Inn, which trades one forest fight for 1,000 gold and a
 * point of charm. Sending him away changes nothing. Whatever the story says, both answers lead
 * back to the forest and not to the inn.
 */
#include "door/coloured_text.h"
#include "door/door.h"
#include "door/screen_frame.h"
#include "door/screen_kit.h"
#include "dream/forest_events.h"

namespace dozey {

namespace {

void TakeHimToTheInn(Door& door) {
  // These rows name no colour of their own and appear in whatever the question left set.
  DrawTable(door, TableOrder::PositionFirst,
            {{12, 1, kSameColour, "You gladly take the old man to the Inn, he is pleased"},
             {13, 1, kSameColour, "with you and gives you "}});
  // Printed without a position, so the sum follows straight after "gives you " on row 13.
  Coloured(door, 15, "1,000 ");
  Coloured(door, 2, "gold!");
  DrawTable(door, TableOrder::PositionFirst, {{15, 1, 15, "** CHARM GOES UP BY 1 **"}});
  DreamSelf& self = door.self;
  AddSaturating(self.Gold, 1000);
  // The forest rolls for events only while at least one fight is left, so 1 can become 0 here, and
  // the next search finds the player too tired.
  AddSaturating(self.ForestFights, -1);
  AddSaturating(self.Charm, 1);
  Colour(door, 2);
  AnyKeyPause(door, 17);
}

void SendHimAway(Door& door) {
  const std::string goodbye = Speech("I don't have time for you old man..Goodbye..");
  DrawTable(door, TableOrder::PositionFirst,
            {{12, 1, kSameColour, goodbye},
             {13, 1, kSameColour, "You tell him coldly.  The old man shakes his head sadly."}});
  Colour(door, 2);
  AnyKeyPause(door, 16);
}

}  // namespace

// Leading him to the inn costs a forest fight, perhaps the last one of the day.
Place OldManEvent(Door& door) {
  ForestEventFrame(door);
  DrawTable(door, TableOrder::ColourFirst,
            {{6, 1, 2, "You come across an old man.  He seems confused and asks if"},
             {7, 1, kSameColour, "you would direct him to the Inn.  You know that if you do,"},
             {8, 1, kSameColour, "you will lose time for one fight today."},
             {10, 1, kSameColour, "Do you take the old man?"}});
  if (HotKey(door, "YyNn") == 'Y') {
    TakeHimToTheInn(door);
  } else {
    SendHimAway(door);
  }
  return Place::Forest;
}

}  // namespace dozey
