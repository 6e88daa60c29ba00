/*
 * Draws the player's figures as a page whose columns start at 1 and 37, then pauses for a key.
 * Experience, hit points, fights, gold, charm and gems are read from door.self while drawing,
 * whereas level, weapon, armour, attack and defence are fixed text. Nothing is written back.
 */
#include <string>
#include <string_view>

#include "door/door.h"
#include "door/screen_frame.h"
#include "door/screen_kit.h"
#include "dream/listings.h"

namespace dozey {

namespace {

constexpr std::string_view kStatsRule =
    "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";

// A label in green and its value straight after it in light green.
void Stat(Door& door, int row, int column, std::string_view label, std::string_view value) {
  At(door, row, column);
  Colour(door, 2);
  door.term.PrintText(label);
  Colour(door, 10);
  door.term.PrintText(value);
}

// "(20 of 20)": the hit points bare, the maximum with its blank.
void HitPoints(Door& door) {
  // Stat leaves the cursor right after the bare number, and the pieces below print on from there,
  // so nothing may move the cursor between them.
  Stat(door, 7, 37, "Hitpoints       : (", BareNumber(door.self.HitPoints));
  Colour(door, 2);
  door.term.PrintText(" of");
  Colour(door, 10);
  door.term.PrintText(Number(door.self.MaxHitPoints));
  Colour(door, 2);
  door.term.PrintText(")");
}

}  // namespace

void ViewStats(Door& door) {
  const DreamSelf& self = door.self;
  ScreenOpener(door);
  DrawTable(door, TableOrder::PositionFirst, {{1, 1, 15, door.player.FullName}});
  // Runs on from the name just drawn, whatever its length, so it must come before the next table
  // moves the cursor.
  Colour(door, 2);
  door.term.PrintText("'s stats...");
  DrawTable(door, TableOrder::PositionFirst,
            {{2, 1, 10, kStatsRule}, {4, 1, 2, "Something's going on here....."}});

  Stat(door, 6, 1, "Experience      :", Number(self.Experience));
  // Fixed values carry their own leading blank, because Stat puts nothing between label and value.
  Stat(door, 7, 1, "Level           :", " \xAB");  // always half a level
  HitPoints(door);
  Stat(door, 8, 1, "Forest Fights   :", Number(self.ForestFights));
  Stat(door, 8, 37, "Player Fights   :", Number(self.PlayerFights));
  Stat(door, 9, 1, "Gold in Hand    :", Number(self.Gold));
  Stat(door, 9, 37, "Gold in Bank    :", Number(self.BankGold));
  Stat(door, 10, 1, "Weapon          :", " Feather pillow");
  Stat(door, 10, 37, "Attack Strength :", " 5");
  Stat(door, 11, 1, "Armor           :", " Fuzzy pyjamas");
  Stat(door, 11, 37, "Defense Strength:", " 4");
  Stat(door, 12, 1, "Charm           :", Number(self.Charm));
  Stat(door, 12, 37, "Gems            :", Number(self.Gems));

  Colour(door, 2);
  AnyKeyPause(door, 15);
}

}  // namespace dozey
