/*
 * Offers a trade of one gem for a higher hit point maximum and a full heal. A no changes nothing,
 * while a yes without a gem leaves the player with a single hit point. Each answer ends with a
 * key, and the forest comes next.
 */
#include "door/coloured_text.h"
#include "door/door.h"
#include "door/screen_frame.h"
#include "door/screen_kit.h"
#include "dream/forest_events.h"

namespace dozey {

namespace {

// The answers are written over the question.
void GiveHerTheGem(Door& door) {
  DreamSelf& self = door.self;
  if (self.Gems < 1) {
    At(door, 9, 1);
    Coloured(door, 5, Speech("You have no gems, fool"));
    Coloured(door, 2, " the old woman screams at you.  She then");
    At(door, 10, 1);
    door.term.PrintText("hits you in a sensitive spot with her cane, and you feel VERY weak.");
    // Weak, but never dead.
    self.HitPoints = 1;
    Colour(door, 2);
    AnyKeyPause(door, 13);
    return;
  }
  AddSaturating(self.MaxHitPoints, 1);
  // Copied after the raise, so 12 of 30 becomes 31 of 31.
  self.HitPoints = self.MaxHitPoints;
  AddSaturating(self.Gems, -1);
  At(door, 11, 1);
  door.term.PrintText("You give the old hag a gem, and feel much better!");
  AnyKeyPause(door, 13);
}

void LeaveHer(Door& door) {
  At(door, 9, 1);
  Coloured(door, 5, Speech("Hurumph!"));
  Coloured(door, 2, " the old woman grunts sourly as you leave.");
  AnyKeyPause(door, 11);
}

}  // namespace

// A gem for one more hit point, and all of them back.
Place OldHagEvent(Door& door) {
  ForestEventFrame(door);
  At(door, 6, 1);
  Coloured(door, 2, "You come across an ugly old hag. ");
  Coloured(door, 5, "\"Give me a gem.  You won't be sorry,");
  At(door, 7, 1);
  door.term.PrintText("my pet!\"");
  Coloured(door, 2, " she screeches.");
  At(door, 9, 1);
  door.term.PrintText("Give her the gem?");
  // Both cases of the key are accepted but only the capital is compared, so this relies on HotKey
  // handing back capitals; a small y would otherwise count as a no.
  if (HotKey(door, "YyNn") == 'Y') {
    GiveHerTheGem(door);
  } else {
    LeaveHer(door);
  }
  return Place::Forest;
}

}  // namespace dozey
