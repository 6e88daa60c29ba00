/*
 * Draws the pieces that several screens share: a cleared page, the title with its rule, a scene's
 * name and the wait for a key. They leave the cursor and colour on the terminal as the last step
 * set them, so a caller that prints straight afterwards inherits both.
 */
#include "door/screen_frame.h"

#include <string>

#include "door/door.h"
#include "door/screen_kit.h"

namespace dozey {

namespace {

constexpr std::string_view kHeaderRule =
    "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";

constexpr std::string_view kSceneRule = "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";

}  // namespace

void LocalStatusLine(Door& door) {
  const PlayerState& player = door.player;
  // Number puts a blank before the rate, so 2400 reads "at 2400" though the text before it ends in
  // "at".
  door.term.ShowCallerLine(player.RawFullName, player.Alias,
                           " on port " + player.ComPort + " at" + Number(player.BaudRate));
}

// The terminal draws the status row again after the clear.
void ScreenOpener(Door& door) { door.term.ClearScreen(); }

void ScreenHeader(Door& door) {
  ScreenOpener(door);
  At(door, 1, 38);
  Colour(door, 15);
  door.term.PrintText("DOZEY");
  At(door, 2, 1);
  Colour(door, 10);
  door.term.PrintText(kHeaderRule);
  Colour(door, 2);
  At(door, 4, 1);
}

void SceneTitle(Door& door, int row, std::string_view name) {
  DrawTable(door, TableOrder::PositionFirst,
            {{row, 1, 15, "Saga of the Grey Wyrm -"},
             {row, 28, 2, name},
             {row + 1, 1, 1, kSceneRule}});
}

void AnyKeyPause(Door& door, int row) {
  At(door, row, 1);
  door.term.PrintText("<MORE>");
  HotKey(door, "");
}

}  // namespace dozey
