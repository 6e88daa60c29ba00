#include "dream/town_square.h"

#include <array>
#include <string>

#include "door/door.h"
#include "door/screen_frame.h"
#include "door/screen_kit.h"
#include "dream/armour_shop.h"
#include "dream/bank.h"
#include "dream/daily_news.h"
#include "dream/expert_mode.h"
#include "dream/forest.h"
#include "dream/forest_events.h"
#include "dream/healer.h"
#include "dream/inn.h"
#include "dream/listings.h"
#include "dream/messenger_scene.h"
#include "dream/other_places.h"
#include "dream/place.h"
#include "dream/slaughter_refusal.h"
#include "dream/training_centre.h"
#include "dream/weapon_shop.h"
#include "hostfiles/announcement.h"

namespace dozey {

namespace {

struct MenuEntry {
  int row;
  int column;
  char key;
  int key_colour;
  std::string rest;
  Place place;
};

// Left entry before right entry, row by row, as the square is drawn.
std::array<MenuEntry, 18> SquareMenu(const std::string& board_name) {
  return {{
      {8, 5, 'F', 5, ")orest", Place::Forest},
      {8, 35, 'S', 5, ")laughter other players", Place::SlaughterRefusal},
      {9, 5, 'K', 5, ")ing Arthurs weapons", Place::WeaponShop},
      {9, 35, 'A', 5, ")bduls armor", Place::ArmourShop},
      {10, 5, 'H', 5, ")ealers hut", Place::HealerFromTown},
      {10, 35, 'V', 5, ")iew your stats", Place::ViewStats},
      {11, 5, 'I', 5, ")nn", Place::Inn},
      {11, 35, 'T', 5, ")urgons warrior training", Place::TrainingCentre},
      {12, 5, 'Y', 5, ")e old bank", Place::Bank},
      {12, 35, 'L', 5, ")ist warriors", Place::PlayerRankings},
      {13, 5, 'W', 5, ")rite mail", Place::MessengerScene},
      {13, 35, 'D', 5, ")aily news", Place::DailyNews},
      {14, 5, 'C', 5, ")onjugality list", Place::ConjugalityList},
      {14, 35, 'O', 5, ")ther places", Place::OtherPlaces},
      {15, 5, 'X', 15, ")pert mode", Place::ExpertMode},
      {15, 35, 'M', 5, ")ake announcement", Place::MakeAnnouncement},
      {16, 5, 'P', 5, ")eople online", Place::PeopleOnline},
      {16, 35, 'Q', 10, ")uit to " + board_name, Place::ReturnToHost},
  }};
}

constexpr std::string_view kSquareKeys = "FfKkHhIiYyWwCcXxPpSsAaVvTtLlDdOoMmQq";

// The square's own screen: the menu, then the place the player picks.
Place Square(Door& door) {
  ScreenHeader(door);
  At(door, 6, 1);
  door.term.PrintText("Somehow, this seems all too familiar.....");
  const auto menu = SquareMenu(door.player.BoardName);
  for (const MenuEntry& entry : menu) {
    MenuLine(door, entry.row, entry.column, entry.key, entry.rest, entry.key_colour);
  }
  const char key = CommandPrompt(door, 19, kSquareKeys);
  for (const MenuEntry& entry : menu) {
    if (entry.key == key) return entry.place;
  }
  return Place::TownSquare;
}

// Runs one place and names the place to enter next.
Place Enter(Door& door, Place place) {
  switch (place) {
    case Place::TownSquare:
      return Square(door);
    case Place::HealerFromTown:
      return Healer(door, HealerMode::FromTown);
    case Place::HealerFromForest:
      return Healer(door, HealerMode::FromForest);
    case Place::SlaughterRefusal:
      SlaughterRefusal(door);
      return Place::TownSquare;
    case Place::OtherPlaces:
      OtherPlaces(door);
      return Place::TownSquare;
    case Place::MakeAnnouncement:
      MakeAnnouncement(door);
      return Place::TownSquare;
    case Place::Bank:
      Bank(door);
      return Place::TownSquare;
    case Place::WeaponShop:
      WeaponShop(door);
      return Place::TownSquare;
    case Place::ArmourShop:
      ArmourShop(door);
      return Place::TownSquare;
    case Place::TrainingCentre:
      TrainingCentre(door);
      return Place::TownSquare;
    case Place::ExpertMode:
      ExpertMode(door);
      return Place::TownSquare;
    case Place::Inn:
      return Inn(door);
    case Place::DailyNews:
      DailyNews(door);
      return Place::TownSquare;
    case Place::ViewStats:
      ViewStats(door);
      return Place::TownSquare;
    case Place::PlayerRankings:
      PlayerRankings(door);
      return Place::TownSquare;
    case Place::ConjugalityList:
      ConjugalityList(door);
      return Place::TownSquare;
    case Place::PeopleOnline:
      PeopleOnline(door);
      return Place::TownSquare;
    case Place::Forest:
      return Forest(door);
    case Place::GemEvent:
      return GemEvent(door);
    case Place::GoldSackEvent:
      return GoldSackEvent(door);
    case Place::OldManEvent:
      return OldManEvent(door);
    case Place::ThievesGuildEvent:
      return ThievesGuildEvent(door);
    case Place::OldHagEvent:
      return OldHagEvent(door);
    case Place::MessengerScene:
      MessengerScene(door);
      return Place::TownSquare;
    case Place::ReturnToHost:
      break;
  }
  return Place::ReturnToHost;
}

}  // namespace

void TownSquare(Door& door) {
  // One loop runs every place, so walking back and forth never nests calls.
  for (Place next = Place::TownSquare; next != Place::ReturnToHost;) next = Enter(door, next);
}

}  // namespace dozey
