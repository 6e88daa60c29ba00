/*
 * Paints one fixed screen, a two-coloured title over a short rule and two lines of dream text,
 * then ends on a pause for a key. No player data is read or changed here.
 */
#include "dream/training_centre.h"

#include "door/door.h"
#include "door/screen_frame.h"
#include "door/screen_kit.h"

namespace dozey {

void TrainingCentre(Door& door) {
  ScreenOpener(door);
  At(door, 3, 1);
  Colour(door, 15);
  door.term.PrintText("Saga Of The Grey Wyrm - ");
  Colour(door, 2);
  door.term.PrintText("Warrior training center");
  At(door, 4, 1);
  Colour(door, 10);
  door.term.PrintText(kShortRule);
  Colour(door, 2);
  At(door, 6, 1);
  door.term.PrintText("Your dreams become jumbled....");
  At(door, 7, 1);
  door.term.PrintText("Maybe you're not quite ready to be here yet.");
  AnyKeyPause(door, 9);
}

}  // namespace dozey
