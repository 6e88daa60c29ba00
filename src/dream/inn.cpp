#include "dream/inn.h"

#include "door/door.h"
#include "door/screen_frame.h"
#include "door/screen_kit.h"
#include "dream/daily_news.h"
#include "dream/inn_scenes.h"
#include "dream/listings.h"
#include "hostfiles/announcement.h"

namespace dozey {

namespace {

constexpr std::string_view kInnKeys = "CcDdFfTtGgVvHhMmRr";

void DrawInn(Door& door) {
  ScreenOpener(door);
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
  MenuLine(door, 10, 5, 'C', ")onverse with the patrons");
  MenuLine(door, 10, 35, 'D', ")aily news");
  MenuLine(door, 11, 5, 'F', ")lirt with Violet");
  MenuLine(door, 11, 35, 'T', ")alk to the bartender");
  MenuLine(door, 12, 5, 'G', ")et a room");
  MenuLine(door, 12, 35, 'V', ")iew your stats");
  MenuLine(door, 13, 5, 'H', ")ear Milo Quill The Bard");
  MenuLine(door, 13, 35, 'M', ")ake announcement");
  MenuLine(door, 14, 5, 'R', ")eturn to Town");
}

}  // namespace

Place Inn(Door& door) {
  for (;;) {
    DrawInn(door);
    switch (CommandPrompt(door, 17, kInnKeys)) {
      case 'C': ConversePatrons(door); break;
      case 'D': DailyNews(door); break;
      case 'F': FlirtBarmaid(door); break;
      case 'T': TalkToBartender(door); break;
      case 'G':
        if (GetRoom(door) == Place::ReturnToHost) return Place::ReturnToHost;
        break;
      case 'V': ViewStats(door); break;
      case 'H': HearBard(door); break;
      case 'M': MakeAnnouncement(door); break;
      case 'R': return Place::TownSquare;
    }
  }
}

}  // namespace dozey
