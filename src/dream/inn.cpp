/*
 * Runs the inn as a loop: it draws the room, reads a key through a menu of function pointers, runs
 * the chosen scene and looks at the place that scene returns. Place::Inn means another round, and
 * any other value goes to the caller. Scenes that return nothing are wrapped so that every menu
 * entry has the same signature. Taking a room is the one choice handled here that changes the
 * player's gold and hit points.
 */
#include "dream/inn.h"

#include <string>

#include "door/door.h"
#include "door/dream_self.h"
#include "door/menu.h"
#include "door/screen_frame.h"
#include "door/screen_kit.h"
#include "dream/announcement.h"
#include "dream/bard.h"
#include "dream/daily_news.h"
#include "dream/flirt.h"
#include "dream/listings.h"

namespace dozey {

void ConversePatrons(Door& door) {
  ScreenHeader(door);
  Colour(door, 2);
  // The rows carry kSameColour instead of a number, so the colour has to be set before the table
  // is drawn.
  DrawTable(door, TableOrder::PositionFirst,
            {{5, 1, kSameColour, "You look around the crowded room....  and it immediately becomes"},
             {6, 1, kSameColour, "obvious that there's no one here you'd wish to speak to...."},
             {8, 1, kSameColour, "Or...  perhaps that's the other way around..."}});
  AnyKeyPause(door, 11);
}

void TalkToBartender(Door& door) {
  ScreenOpener(door);
  SceneTitle(door, 1, "Bartender");
  // The quotation mark opened here is closed at the end of row 9, because the sentence runs over
  // two rows.
  const std::string never_heard = "\"I don't recall ever hearing the name " + door.player.FirstName;
  DrawTable(door, TableOrder::PositionFirst,
            {{5, 1, 2, "You find the bartender, and ask him if he will talk"},
             {6, 1, 2, "privately with you."},
             {8, 1, 5, never_heard},
             {9, 1, 5, "before!  Get outta my face!\""}});
  Colour(door, 2);
  AnyKeyPause(door, 12);
}

namespace {

constexpr int kRoomPrice = 50;

// The night's sleep: a little tougher, fully healed, and the dream is over.
void SleepInRoom(Door& door) {
  DreamSelf& self = door.self;
  // GetRoom has already checked the price, so a player with exactly 50 gold ends at 0. Call this
  // only after that check, as nothing here looks at the purse.
  AddSaturating(self.Gold, -kRoomPrice);
  ScreenHeader(door);
  Colour(door, 2);
  DrawTable(door, TableOrder::PositionFirst,
            {{5, 1, kSameColour, "You are escorted to a small but cosy room in the Inn."},
             {6, 1, kSameColour, "You relax on the soft bed, and soon fall asleep, still"},
             {7, 1, kSameColour, "wearing your armor."},
             {10, 1, kSameColour, "RETURNING TO THE MUNDANE WORLD..."}});
  AnyKeyPause(door, 14);
  // The maximum goes up first so that the refill includes the new point: 12 of 20 becomes 21 of
  // 21. In the other order the player would wake one point short.
  AddSaturating(self.MaxHitPoints, 1);
  self.HitPoints = self.MaxHitPoints;
}

}  // namespace

Place GetRoom(Door& door) {
  ScreenHeader(door);
  const std::string offer = Speech("You want a room, eh?  That'll be 50 gold!");
  DrawTable(door, TableOrder::PositionFirst,
            {{5, 1, 2, "The bartender approaches you at the mention of a room."},
             {7, 1, 5, offer},
             {9, 1, 2, "Do you agree?"}});
  // Only an 'N' result declines. The purse is looked at after the player agrees, so someone with
  // 49 gold still gets the question, then the refusal below it, and returns to the inn with
  // nothing spent.
  if (HotKey(door, "YyNn") == 'N') return Place::Inn;
  if (door.self.Gold >= kRoomPrice) {
    SleepInRoom(door);
    return Place::ReturnToHost;
  }

  const std::string refusal = Speech("Hey!  You stupid fool!  You don't have that much gold!");
  DrawTable(door, TableOrder::PositionFirst, {{15, 1, 4, refusal}});
  Colour(door, 2);
  AnyKeyPause(door, 17);
  return Place::Inn;
}

namespace {

// A scene that comes back to the inn.
template <void (*kScene)(Door&)>
Place ThenBackToTheInn(Door& door) {
  // The scene is a template argument, so each instantiation is a plain function whose address fits
  // the constexpr menu table.
  kScene(door);
  return Place::Inn;
}

// Each key names the place that comes next: the inn again, the square, or the way home.
constexpr Menu<Place (*)(Door&)> kInnMenu{
    {10, 2},
    {{{'C', ")onverse with the patrons"}, ThenBackToTheInn<ConversePatrons>},
     {{'D', ")aily news"}, ThenBackToTheInn<DailyNews>},
     {{'F', ")lirt with Violet"}, ThenBackToTheInn<FlirtBarmaid>},
     {{'T', ")alk to the bartender"}, ThenBackToTheInn<TalkToBartender>},
     {{'G', ")et a room"}, GetRoom},
     {{'V', ")iew your stats"}, ThenBackToTheInn<ViewStats>},
     {{'H', ")ear Milo Quill The Bard"}, ThenBackToTheInn<HearBard>},
     {{'M', ")ake announcement"}, ThenBackToTheInn<MakeAnnouncement>},
     {{'R', ")eturn to Town"}, GoTo<Place::TownSquare>}}};

void DrawInn(Door& door) {
  ScreenOpener(door);
  // The title is drawn first and the place name is printed straight after it, so nothing may move
  // the cursor between the two.
  DrawTable(door, TableOrder::PositionFirst, {{1, 1, 15, "Saga Of The Grey Wyrm - "}});
  Colour(door, 2);
  door.term.PrintText("The Inn");
  DrawTable(
      door, TableOrder::PositionFirst,
      {{2, 1, 1, kShortRule},
       {4, 1, 2, "You enter the Inn and are immediately hailed by several of the patrons."},
       {5, 1, 2, "You respond with a wave and scan the room.  The room is filled with"},
       {6, 1, 2, "smoke from the torches that line the walls.  Oaken tables and chairs"},
       {7, 1, 2, "are scattered across the room.  You smile as the well-rounded Violet"},
       {8, 1, 2, "brushes by you..."}});
  kInnMenu.Draw(door);
}

}  // namespace

Place Inn(Door& door) {
  for (;;) {
    DrawInn(door);
    // Command yields the chosen entry's function, which is called at once with the door. A paid
    // room gives Place::ReturnToHost, which leaves this loop and then ends the town square's loop
    // too.
    const Place next = kInnMenu.Command(door, 17)(door);
    if (next != Place::Inn) return next;
  }
}

}  // namespace dozey
