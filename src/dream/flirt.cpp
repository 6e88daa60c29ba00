/*
 * Plays one flirtation a dream from a table of outcomes: a menu key leads to a record with the
 * charm it needs, both stories and the reward, and a single function plays the record chosen.
 * Charm alone decides, with no random draw, so the same charm gives the same result. A win raises
 * charm and experience; a failure leaves the player with one hit point.
 */
#include "dream/flirt.h"

#include <string_view>

#include "door/door.h"
#include "door/dream_self.h"
#include "door/menu.h"
#include "door/screen_frame.h"
#include "door/screen_kit.h"

namespace dozey {

namespace {

constexpr int kNever = -1;
// Where the header leaves the cursor.
constexpr int kHeaderRow = 4;

struct Advance {
  // kHeaderRow here means that the cursor is not moved at all, as ScreenHeader has already left it
  // on that row.
  int story_row;
  int charm_needed;  // kNever: Violet will have none of it
  std::string_view success;
  std::string_view reward;
  int charm_gained;
  int experience_gained;
  std::string_view failure;
};

// Bolder advances need more charm; the boldest never work.
constexpr Advance kWink = {3, 1, "You wink at Violet... she blushes prettily....",
                           "You recieve 1 charm, and 500 experience!", 1, 500,
                           "You wink at Violet... she becomes enraged...."};
constexpr Advance kKiss = {kHeaderRow, 2, "You kiss Violet's hand, and she smiles prettily....",
                           "You recieve 2 charm, and 1000 experience!", 2, 1000,
                           "You kiss at Violet's hand.... she pulls it away...."};
constexpr Advance kPeck = {kHeaderRow, 3,
                           "You peck Violet on the lips... she kisses you back....",
                           "You recieve 3 charm, and 1500 experience!", 3, 1500,
                           "You peck Violet on the lips.... she slaps your face...."};
// Four keys share this record. Its success and reward texts can stay empty because kNever rules
// out the branch that would print them.
constexpr Advance kTooBold = {kHeaderRow, kNever, "", "", 0, 0,
                              "You approach Violet....  she becomes enraged...."};

// Each key's advance; never mind has none.
constexpr Menu<const Advance*> kFlirtMenu{{8},
                                      {{{'N', ")ever mind"}, nullptr},
                                       {{'W', ")ink"}, &kWink},
                                       {{'K', ")iss her hand"}, &kKiss},
                                       {{'P', ")eck her on the lips"}, &kPeck},
                                       {{'S', ")it her on your lap"}, &kTooBold},
                                       {{'G', ")rab her backside"}, &kTooBold},
                                       {{'C', ")arry her upstairs"}, &kTooBold},
                                       {{'M', ")arry her"}, &kTooBold}}};

// With charm 2 the kiss wins and leaves charm 4 and 1000 more experience; the peck, which needs 3,
// fails at that same charm.
void PlayOutcome(Door& door, const Advance& advance) {
  // kNever needs its own test: taken as a number, -1 would be reached by a charm of 0 and the
  // boldest advances would succeed.
  const bool wins = advance.charm_needed != kNever && door.self.Charm >= advance.charm_needed;
  ScreenHeader(door);
  // The wink's story starts a row higher; every other one where the header left off.
  if (advance.story_row != kHeaderRow) At(door, advance.story_row, 1);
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
    // Set outright instead of subtracted, so the loss depends on what the player had, and a
    // failure never kills.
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
  kFlirtMenu.Draw(door);
  // Used up once the menu is shown, whatever the answer, even "never mind".
  door.self.FlirtDone = 1;
  // The N key yields a null pointer, which ends the visit without an outcome screen.
  if (const Advance* advance = kFlirtMenu.Command(door, 17)) PlayOutcome(door, *advance);
}

}  // namespace dozey
