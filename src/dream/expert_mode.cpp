/*
 * Plays a short scene line by line, with a pause after each of the first three lines, 54 ticks in
 * all, then waits for a key.
 */
#include "dream/expert_mode.h"

#include "door/door.h"
#include "door/screen_frame.h"
#include "door/screen_kit.h"

namespace dozey {

namespace {

constexpr int kBeat = 18;  // clock ticks, about a second

}  // namespace

void ExpertMode(Door& door) {
  ScreenHeader(door);
  At(door, 4, 1);
  door.term.PrintText("A wizened old man steps out from behind a nearby bush....");
  door.term.Delay(kBeat);
  At(door, 6, 1);
  door.term.PrintText("He squints at you through failing eyes....");
  door.term.Delay(kBeat);
  // Colour 5 sets the old man's speech apart from the narration; colour 2 returns before the
  // prompt.
  Colour(door, 5);
  At(door, 8, 1);
  door.term.PrintText(Speech("Think you're an expert, do you warrior?"));
  door.term.Delay(kBeat);
  At(door, 10, 1);
  door.term.PrintText(Speech("You don't look anything like Milo Quill to me!"));
  Colour(door, 2);
  At(door, 13, 1);
  door.term.PrintText("Press a key, ");
  Colour(door, 10);
  door.term.PrintText(door.player.FirstName);
  HotKey(door, "");
}

}  // namespace dozey
