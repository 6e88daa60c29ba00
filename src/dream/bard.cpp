/*
 * Gives the player one song and a random gift for it. The menu runs a single handler and the visit
 * is then over. Asking for the song sets a flag in the dream self, and a later request that finds
 * the flag set gets only the refusal.
 */
#include "dream/bard.h"

#include <string>
#include <string_view>

#include "door/door.h"
#include "door/dream_self.h"
#include "door/menu.h"
#include "door/screen_frame.h"
#include "door/screen_kit.h"

namespace dozey {

namespace {

constexpr std::string_view kVerses[] = {
    "This is the story, of a bard",
    "Stabbed in the hand, with a shard",
    "They said he'd never play, but they would rue the day",
    "He practiced all the time, becoming good before long",
    "Quill got his revenge, by proving them wrong",
};

constexpr std::int16_t kSongHitPoints = 25;

void Sing(Door& door) {
  DrawTable(door, TableOrder::PositionFirst,
            {{13, 1, 15, "(Milo Quill clears his throat)"}});
  Colour(door, 2);
  int row = 15;
  for (std::string_view verse : kVerses) {
    At(door, row++, 1);
    door.term.PrintText("...\"" + std::string(verse) + "\"...");
  }
}

// The song's gift: one of two, by chance.
void Enchant(Door& door) {
  DreamSelf& self = door.self;
  // Even odds: 1 restores hit points, 2 doubles the gold in the bank.
  const int gift = door.random.Draw(2);
  Colour(door, 13);
  At(door, 21, 1);
  if (gift == 1) {
    door.term.PrintText("YOUR HITPOINTS ARE MAXED OUT!");
    // Only a maximum below 25 is lifted: 20 becomes 25, while 40 stays 40. The current hit points
    // are copied afterwards, so they get the lifted value.
    if (self.MaxHitPoints < kSongHitPoints) self.MaxHitPoints = kSongHitPoints;
    self.HitPoints = self.MaxHitPoints;
  } else {
    door.term.PrintText("SOMEWHERE, MAGIC HAS HAPPENED!");
    // The balance is added to itself: 300 becomes 600, and an empty account stays at 0.
    AddSaturating(self.BankGold, self.BankGold);
  }
}

void AskToSing(Door& door) {
  if (door.self.SongHeard != 0) {
    const std::string refusal = Speech("I'm sorry, but my throat is too dry.  Perhaps tomorrow");
    DrawTable(door, TableOrder::PositionFirst, {{15, 1, 2, refusal}});
    AnyKeyPause(door, 18);
    return;
  }
  // Marked before the song starts, so the request is spent by the time the gift is drawn.
  door.self.SongHeard = 1;
  Sing(door);
  Enchant(door);
  Colour(door, 2);
  AnyKeyPause(door, 23);
}

void ReturnToBar(Door&) {}

constexpr Menu<void (*)(Door&)> kBardMenu{{6},
                                      {{{'A', ")sk Milo Quill to sing"}, AskToSing},
                                       {{'R', ")eturn to bar"}, ReturnToBar}}};

}  // namespace

void HearBard(Door& door) {
  ScreenOpener(door);
  SceneTitle(door, 2, "Milo Quill the Bard");
  kBardMenu.Draw(door);
  DrawTable(door, TableOrder::PositionFirst,
            {{9, 1, 2, "Milo Quill looks at you expectantly"}});
  kBardMenu.Command(door, 11)(door);
}

}  // namespace dozey
