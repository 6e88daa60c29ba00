/*
 * Drives the whole visit as a state machine over Place values. The loop in TownSquare hands the
 * current place to Enter, which runs it and returns the next one, until that is
 * Place::ReturnToHost. Some places choose their successor themselves, while those that return
 * nothing are followed by the square. The square is a place like the others: it draws its menu and
 * returns the player's choice without running it.
 */
#include "dream/town_square.h"

#include <string>
#include <string_view>

#include "door/door.h"
#include "door/menu.h"
#include "door/screen_frame.h"
#include "door/screen_kit.h"
#include "dream/announcement.h"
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
#include "dream/shops.h"
#include "dream/slaughter_refusal.h"
#include "dream/training_centre.h"

namespace dozey {

namespace {

// Left entry before right entry, row by row, as the square is drawn. The last label names the
// board: the menu shows `quit_label` for as long as it stands.
Menu<Place> SquareMenu(std::string_view quit_label) {
  // Each entry holds a Place value, not a function, so a new choice here also needs a case in
  // Enter. The healer entry uses HealerFromTown so that the visit ends back in the square.
  return {{8, 2},
          {{{'F', ")orest"}, Place::Forest},
           {{'S', ")laughter other players"}, Place::SlaughterRefusal},
           {{'K', ")ing Arthurs weapons"}, Place::WeaponShop},
           {{'A', ")bduls armor"}, Place::ArmourShop},
           {{'H', ")ealers hut"}, Place::HealerFromTown},
           {{'V', ")iew your stats"}, Place::ViewStats},
           {{'I', ")nn"}, Place::Inn},
           {{'T', ")urgons warrior training"}, Place::TrainingCentre},
           {{'Y', ")e old bank"}, Place::Bank},
           {{'L', ")ist warriors"}, Place::PlayerRankings},
           {{'W', ")rite mail"}, Place::MessengerScene},
           {{'D', ")aily news"}, Place::DailyNews},
           {{'C', ")onjugality list"}, Place::ConjugalityList},
           {{'O', ")ther places"}, Place::OtherPlaces},
           {{'X', ")pert mode", 15}, Place::ExpertMode},
           {{'M', ")ake announcement"}, Place::MakeAnnouncement},
           {{'P', ")eople online"}, Place::PeopleOnline},
           {{'Q', quit_label, 10}, Place::ReturnToHost}}};
}

// The square's own screen: the menu, then the place the player picks.
Place Square(Door& door) {
  ScreenHeader(door);
  At(door, 6, 1);
  door.term.PrintText("Somehow, this seems all too familiar.....");
  // The menu only views this text, so it needs a named string that outlives the menu. A temporary
  // passed straight to SquareMenu would be gone before Draw reads it.
  const std::string quit_label = ")uit to " + door.player.BoardName;
  const Menu<Place> menu = SquareMenu(quit_label);
  menu.Draw(door);
  return menu.Command(door, 19);
}

// Runs one place and names the place to enter next.
Place Enter(Door& door, Place place) {
  // There is no default case, which lets a compiler warn about an enumerator left out. A place
  // without a case would fall through to the last return and end the visit.
  switch (place) {
    case Place::TownSquare:
      return Square(door);
    case Place::HealerFromTown:
      return Healer(door, HealerMode::FromTown);
    // Both healer places run the same hut. The mode only decides what Healer returns,
    // Place::Forest here and Place::TownSquare for the other.
    case Place::HealerFromForest:
      return Healer(door, HealerMode::FromForest);
    // This place returns nothing, so the way back to the square is named here, as it is for the
    // other places of this kind.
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
    // The inn keeps its own loop, so what comes back is never Place::Inn: it is the square, or
    // ReturnToHost after a paid room.
    case Place::Inn:
      return Inn(door);
    case Place::DailyNews:
      DailyNews(door);
      return Place::TownSquare;
    // The inn's menu runs this same screen but returns to the inn, so the way back belongs to the
    // caller and not to the screen.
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
    // An encounter is a place of its own and not a call made inside the forest. GoldSackEvent, for
    // example, returns Place::Forest, and the loop then enters the forest afresh.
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

// Starts at the square, so its menu is shown at least once. Choosing 'H' makes next
// HealerFromTown, the hut returns TownSquare, and the square is drawn again; 'Q' makes next
// ReturnToHost, which fails the loop test and returns to the caller.
void TownSquare(Door& door) {
  // One loop runs every place, so walking back and forth never nests calls.
  for (Place next = Place::TownSquare; next != Place::ReturnToHost;) next = Enter(door, next);
}

}  // namespace dozey
