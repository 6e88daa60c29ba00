#include <string_view>

#include "door/door.h"
#include "door/dream_self.h"
#include "door/screen_frame.h"
#include "door/screen_kit.h"
#include "dream/inn_scenes.h"

namespace dozey {

namespace {

constexpr std::string_view kFlirtKeys = "NnWwKkPpSsGgCcMm";
constexpr int kNever = -1;

struct Advance {
  char key;
  int charm_needed;  // kNever: Violet will have none of it
  std::string_view success;
  std::string_view reward;
  int charm_gained;
  int experience_gained;
  std::string_view failure;
};

// Bolder advances need more charm; the boldest never work.
constexpr Advance kLadder[] = {
    {'W', 1, "You wink at Violet... she blushes prettily....",
     "You recieve 1 charm, and 500 experience!", 1, 500,
     "You wink at Violet... she becomes enraged...."},
    {'K', 2, "You kiss Violet's hand, and she smiles prettily....",
     "You recieve 2 charm, and 1000 experience!", 2, 1000,
     "You kiss at Violet's hand.... she pulls it away...."},
    {'P', 3, "You peck Violet on the lips... she kisses you back....",
     "You recieve 3 charm, and 1500 experience!", 3, 1500,
     "You peck Violet on the lips.... she slaps your face...."},
};
// S, G, C and M alike.
constexpr Advance kTooBold = {'\0', kNever, "", "", 0, 0,
                              "You approach Violet....  she becomes enraged...."};

const Advance& AdvanceFor(char key) {
  for (const Advance& advance : kLadder) {
    if (advance.key == key) return advance;
  }
  return kTooBold;
}

void DrawFlirtMenu(Door& door) {
  MenuLine(door, 8, 5, 'N', ")ever mind");
  MenuLine(door, 9, 5, 'W', ")ink");
  MenuLine(door, 10, 5, 'K', ")iss her hand");
  MenuLine(door, 11, 5, 'P', ")eck her on the lips");
  MenuLine(door, 12, 5, 'S', ")it her on your lap");
  MenuLine(door, 13, 5, 'G', ")rab her backside");
  MenuLine(door, 14, 5, 'C', ")arry her upstairs");
  MenuLine(door, 15, 5, 'M', ")arry her");
}

void PlayOutcome(Door& door, char key) {
  const Advance& advance = AdvanceFor(key);
  const bool wins = advance.charm_needed != kNever && door.self.Charm >= advance.charm_needed;
  ScreenHeader(door);
  // The wink's story starts a row higher; every other one where the header left off.
  if (key == 'W') At(door, 3, 1);
  Colour(door, 2);
  door.term.PrintText(wins ? advance.success : advance.failure);
  At(door, 5, 1);
  if (wins) {
    Colour(door, 15);
    door.term.PrintText(advance.reward);
    AddSaturating(door.self.Charm, advance.charm_gained);
    AddSaturating(door.self.Experience, advance.experience_gained);
  } else {
    Colour(door, 4);
    door.term.PrintText("Your hitpoints drop to 1!");
    door.self.HitPoints = 1;
  }
  Colour(door, 2);
  AnyKeyPause(door, 8);
}

}  // namespace

void FlirtBarmaid(Door& door) {
  ScreenHeader(door);
  if (door.self.FlirtDone != 0) {
    DrawTable(door, TableOrder::PositionFirst,
              {{4, 1, 2, "You feel you had better not go too fast...."}});
    AnyKeyPause(door, 7);
    return;
  }
  DrawFlirtMenu(door);
  // Used up once the menu is shown, whatever the answer, even "never mind".
  door.self.FlirtDone = 1;
  const char key = CommandPrompt(door, 17, kFlirtKeys);
  if (key == 'N') return;
  PlayOutcome(door, key);
}

}  // namespace dozey
