/*
 * Shows the forest menu with the player's current figures and turns one key into the next place to
 * enter. There is no loop here: a choice returns a Place, and entering the forest again draws the
 * screen afresh. Looking for something to kill may run a whole fight before it returns.
 */
#include "dream/forest.h"

#include "door/coloured_text.h"
#include "door/door.h"
#include "door/menu.h"
#include "door/screen_frame.h"
#include "door/screen_kit.h"
#include "dream/fight.h"

namespace dozey {

namespace {

Place TooTired(Door& door) {
  ScreenHeader(door);
  At(door, 5, 1);
  door.term.PrintText("You're a little too tired......");
  AnyKeyPause(door, 7);
  return Place::TownSquare;
}

// One roll in thirteen for each event; the rest are the monsters of rows 1 to 8.
Place LookForSomethingToKill(Door& door) {
  // Tested before the roll, so without fights left the events are closed as well as the monsters.
  // The roll itself costs nothing; a fight takes one off when it ends in a kill or a flight.
  if (door.self.ForestFights < 1) return TooTired(door);
  // Rolls 1 to 8 serve directly as the monster's row, so a roll of 5 fights row 5; moving the
  // event numbers would shift that range.
  const int roll = door.random.Draw(13);
  switch (roll) {
    case 9:
      return Place::ThievesGuildEvent;
    case 10:
      return Place::GemEvent;
    case 11:
      return Place::OldManEvent;
    case 12:
      return Place::OldHagEvent;
    case 13:
      return Place::GoldSackEvent;
    default:
      return Fight(door, roll);
  }
}

constexpr Menu<Place (*)(Door&)> kForestMenu{
    {8},
    {{{'L', ")ook for something to kill"}, LookForSomethingToKill},
     {{'H', ")ealers Hut"}, GoTo<Place::HealerFromForest>},
     {{'R', ")eturn to Town"}, GoTo<Place::TownSquare>}}};

void DrawForest(Door& door) {
  const DreamSelf& self = door.self;
  ScreenOpener(door);
  SceneTitle(door, 2, "Forest");
  DrawTable(door, TableOrder::PositionFirst,
            {{5, 1, 2, "You enter the dark forest, and feel that"},
             {6, 1, 2, "evil lurks near..."}});
  kForestMenu.Draw(door);

  // "of" keeps its column whatever the width of the hit points before it.
  At(door, 12, 1);
  Coloured(door, 2, "HITPOINTS: (");
  // BareNumber keeps the figure tight against the bracket: 20 fills columns 13 and 14, and "of"
  // follows at 16.
  Coloured(door, 10, BareNumber(self.HitPoints));
  At(door, 12, 16);
  Coloured(door, 2, "of");
  Coloured(door, 10, Number(self.MaxHitPoints));
  Coloured(door, 2, ")   FIGHTS: ");
  Coloured(door, 10, Number(self.ForestFights));
  Coloured(door, 2, "  Gold: ");
  Coloured(door, 10, Number(self.Gold));
  Coloured(door, 2, "  Gems: ");
  Coloured(door, 10, Number(self.Gems));

  DrawTable(door, TableOrder::PositionFirst,
            {{15, 1, 2, "Your command, "}, {15, 15, 10, door.player.FirstName}});
}

}  // namespace

Place Forest(Door& door) {
  DrawForest(door);
  // DrawForest has already written the prompt, so Choose is called without a row, where the other
  // menus give Command one.
  return kForestMenu.Choose(door)(door);
}

}  // namespace dozey
