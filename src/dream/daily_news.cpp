/*
 * Shows a short fixed text in place of any news, then waits for a key. The prompt is the table's
 * last piece because the first name is printed where the cursor then stands.
 */
#include "dream/daily_news.h"

#include "door/door.h"
#include "door/screen_frame.h"
#include "door/screen_kit.h"

namespace dozey {

void DailyNews(Door& door) {
  ScreenHeader(door);
  Colour(door, 2);
  DrawTable(door, TableOrder::PositionFirst,
            {{5, 1, kSameColour, "Hmmmm.....  your dream deepens.... visions abound....."},
             {7, 1, kSameColour, "You find yourself more interested in making news than"},
             {8, 1, kSameColour, "reading it...."},
             {11, 1, kSameColour, "Press any key, "}});
  Colour(door, 10);
  door.term.PrintText(door.player.FirstName);
  HotKey(door, "");
}

}  // namespace dozey
