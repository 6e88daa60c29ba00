/*
 * Runs the inn as a loop of drawing, one command and one scene, until a choice names a place other
 * than the inn. The menu holds functions that return a Place; scenes that return nothing are
 * wrapped so that they name the inn, which keeps the loop going. Two entries can end it: the
 * return to town, and the room once it is paid for.
 */
#include "dream/inn.h"

#include "door/door.h"
#include "door/menu.h"
#include "door/screen_frame.h"
#include "door/screen_kit.h"
#include "dream/daily_news.h"
#include "dream/inn_scenes.h"
#include "dream/listings.h"
#include "hostfiles/announcement.h"

namespace dozey {

namespace {

// A scene that comes back to the inn.
template <void (*kScene)(Door&)>
Place ThenBackToTheInn(Door& door) {
  // The scene is a template argument, so each one becomes a plain function of the type the menu
  // holds.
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
  DrawTable(door, TableOrder::PositionFirst, {{1, 1, 15, "Saga Of The Grey Wyrm - "}});
  // No position is given, so the words carry on where the title ended on row 1.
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
    const Place next = kInnMenu.Command(door, 17)(door);
    // A room refused or too dear also names the inn, and the menu is drawn afresh.
    if (next != Place::Inn) return next;
  }
}

}  // namespace dozey
