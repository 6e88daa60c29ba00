/*
 * Offers a room for the night and ends the dream if it is taken. GetRoom asks first and looks at
 * the gold only after the player has agreed. A paid night goes through SleepInRoom and names the
 * way home; a no or too little gold names the inn.
 */
#include <string>

#include "door/door.h"
#include "door/dream_self.h"
#include "door/screen_frame.h"
#include "door/screen_kit.h"
#include "dream/inn_scenes.h"

namespace dozey {

namespace {

// The bartender's offer spells out the 50 in its own text, so a new price has to be written there
// too.
constexpr int kRoomPrice = 50;

// The night's sleep: a little tougher, fully healed, and the dream is over.
void SleepInRoom(Door& door) {
  DreamSelf& self = door.self;
  AddSaturating(self.Gold, -kRoomPrice);
  ScreenHeader(door);
  Colour(door, 2);
  DrawTable(door, TableOrder::PositionFirst,
            {{5, 1, kSameColour, "You are escorted to a small but cosy room in the Inn."},
             {6, 1, kSameColour, "You relax on the soft bed, and soon fall asleep, still"},
             {7, 1, kSameColour, "wearing your armor."},
             {10, 1, kSameColour, "RETURNING TO THE MUNDANE WORLD..."}});
  AnyKeyPause(door, 14);
  // Raised before the copy below, so the sleeper gets the new point as well: 14 of 20 becomes 21
  // of 21.
  AddSaturating(self.MaxHitPoints, 1);
  self.HitPoints = self.MaxHitPoints;
}

}  // namespace

Place GetRoom(Door& door) {
  ScreenHeader(door);
  const std::string offer = Speech("You want a room, eh?  That'll be 50 gold!");
  DrawTable(door, TableOrder::PositionFirst,
            {{5, 1, 2, "The bartender approaches you at the mention of a room."},
             {7, 1, 5, offer},
             {9, 1, 2, "Do you agree?"}});
  if (HotKey(door, "YyNn") == 'N') return Place::Inn;
  // Exactly 50 gold is enough and leaves 0.
  if (door.self.Gold >= kRoomPrice) {
    SleepInRoom(door);
    return Place::ReturnToHost;
  }

  const std::string refusal = Speech("Hey!  You stupid fool!  You don't have that much gold!");
  DrawTable(door, TableOrder::PositionFirst, {{15, 1, 4, refusal}});
  Colour(door, 2);
  AnyKeyPause(door, 17);
  return Place::Inn;
}

}  // namespace dozey
