#include "dream/fight.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "door/coloured_text.h"
#include "door/door.h"
#include "door/menu.h"
#include "door/screen_kit.h"
#include "hostfiles/news_entries.h"
#include "terminal/text.h"

namespace dozey {

namespace {

// What a fight keeps while it runs; a new fight starts again from the table's full strength.
struct Monster {
  std::string name;
  std::string stored_hit_points;  // as the table holds them, shown so on the first screen
  std::int16_t hit_points;
};

// The fight's choices, each naming the place the fight ends in, or nothing while it goes on.
using FightAction = std::optional<Place> (*)(Door&, Monster&);
std::optional<Place> ExchangeBlows(Door& door, Monster& monster);
std::optional<Place> LookAtTheFight(Door& door, Monster& monster);
std::optional<Place> Flee(Door& door, Monster& monster);

constexpr Menu<FightAction> kFightMenu{{12},
                                   {{{'A', ")ttack"}, ExchangeBlows},
                                    {{'S', ")tats"}, LookAtTheFight},
                                    {{'R', ")un"}, Flee}}};

Monster MeetMonster(const Door& door, int row) {
  const auto& entry = door.monsters[static_cast<std::size_t>(row)];
  return {entry[1], entry[2],
          static_cast<std::int16_t>(std::lround(LeadingNumber(entry[2])))};
}

void FightScreen(Door& door, const Monster& monster) {
  door.term.ClearScreen();
  At(door, 3, 1);
  Coloured(door, 2, "**");
  Coloured(door, 15, " Fight ");
  Coloured(door, 2, "**");
  DrawTable(door, TableOrder::PositionFirst,
            {{5, 1, 2, "You have encountered " + monster.name},
             {7, 1, 2, "Your skill allows you to get the first strike."}});
  At(door, 9, 1);
  Coloured(door, 2, "Your Hitpoints: ");
  Coloured(door, 10, Number(door.self.HitPoints));
  At(door, 10, 1);
  Coloured(door, 2, monster.name + "'s Hitpoints: ");
  Coloured(door, 10, monster.stored_hit_points);
  kFightMenu.Draw(door);
}

// Below the last exchange: both sides' hit points and the fight's menu again.
void StatusBlock(Door& door, const Monster& monster) {
  LineBreak(door);
  LineBreak(door);
  Coloured(door, 2, "Your Hitpoints: ");
  ColouredLine(door, 10, Number(door.self.HitPoints));
  Coloured(door, 2, monster.name + "'s Hitpoints: ");
  ColouredLine(door, 10, Number(monster.hit_points));
  Colour(door, 2);
  LineBreak(door);
  LineBreak(door);
  kFightMenu.DrawBelow(door);
  LineBreak(door);
  Coloured(door, 2, "Your command, ");
  ColouredLine(door, 10, door.player.FirstName);
}

Place Kill(Door& door, const Monster& monster) {
  DreamSelf& self = door.self;
  ColouredLine(door, 15, "You have killed " + monster.name);
  LineBreak(door);
  const int experience = door.random.Draw(500);
  AddSaturating(self.Experience, experience);
  const int gold = door.random.Draw(1000);
  AddSaturating(self.Gold, gold);
  Coloured(door, 2, "You gain");
  Coloured(door, 15, Number(experience));
  Coloured(door, 2, " experience, and");
  Coloured(door, 15, Number(gold));
  ColouredLine(door, 2, " gold!");
  LineBreak(door);
  door.term.PrintText("<MORE>");
  HotKey(door, "");
  AddSaturating(self.ForestFights, -1);
  return Place::Forest;
}

// The dream ends here; one death in three makes the host's daily news.
Place Death(Door& door, const Monster& monster) {
  if (door.random.Draw(3) == 1) AppendKillEntry(door, monster.name);
  LineBreak(door);
  ColouredLine(door, 4, "You have been killed by " + monster.name);
  LineBreak(door);
  Coloured(door, 2, "Press a key, ");
  Coloured(door, 10, door.player.FirstName);
  HotKey(door, "");
  return Place::ReturnToHost;
}

// The player strikes, and the monster answers if it still stands.
std::optional<Place> ExchangeBlows(Door& door, Monster& monster) {
  const int blow = door.random.Draw(10);
  LineBreak(door);
  LineBreak(door);
  Coloured(door, 2, "You hit ");
  Coloured(door, 10, monster.name);
  Coloured(door, 2, " for");
  Coloured(door, 10, Number(blow));
  ColouredLine(door, 2, " points damage!");
  AddSaturating(monster.hit_points, -blow);
  if (monster.hit_points < 1) return Kill(door, monster);

  door.term.Delay(18);
  const int answer = door.random.Draw(9);
  LineBreak(door);
  Coloured(door, 4, "** ");
  Coloured(door, 10, monster.name);
  Coloured(door, 2, " hits you for");
  Coloured(door, 4, Number(answer));
  Coloured(door, 2, " points damage!");
  ColouredLine(door, 4, " **");
  AddSaturating(door.self.HitPoints, -answer);
  if (door.self.HitPoints < 1) return Death(door, monster);

  StatusBlock(door, monster);
  return std::nullopt;
}

// Only a look at where the fight stands: no blow, no draw, no reward.
std::optional<Place> LookAtTheFight(Door& door, Monster& monster) {
  StatusBlock(door, monster);
  return std::nullopt;
}

// Flight always succeeds, costs a forest fight and gives nothing.
std::optional<Place> Flee(Door& door, Monster&) {
  AddSaturating(door.self.ForestFights, -1);
  return Place::Forest;
}

}  // namespace

Place Fight(Door& door, int monster_row) {
  Monster monster = MeetMonster(door, monster_row);
  FightScreen(door, monster);
  // The player always strikes first: the monster only ever answers an attack.
  for (FightAction action = kFightMenu.Command(door, 17);; action = kFightMenu.Choose(door)) {
    if (const std::optional<Place> end = action(door, monster)) return *end;
  }
}

}  // namespace dozey
