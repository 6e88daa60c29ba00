/*
 * Asks the player to confirm, collects the typed lines and appends them to the daily news as one
 * entry: a heading with the first name, the indented text and a separator. A no leaves before
 * anything is written, and the visit record is marked only once the append call has returned.
 */
#include "dream/announcement.h"

#include <string>
#include <vector>

#include "door/door.h"
#include "door/screen_frame.h"
#include "door/screen_kit.h"
#include "hostfiles/news_entries.h"

namespace dozey {

namespace {

constexpr int kMostLines = 20;
constexpr int kLongestLine = 65;
constexpr int kSecondsToType = 180;

// The typed lines up to the first blank one, which ends the text and is not kept.
std::vector<std::string> TypedLines(Door& door) {
  std::vector<std::string> typed;
  // After the twentieth line the text ends by itself, without a blank line.
  for (int i = 1; i <= kMostLines; ++i) {
    Colour(door, 2);
    door.term.PrintText(">");
    Colour(door, 15);
    std::string line = door.term.TimedInputLine("", kSecondsToType, kLongestLine);
    door.term.PrintLine("", false, true);
    if (line.empty()) break;
    typed.push_back(std::move(line));
  }
  return typed;
}

}  // namespace

void MakeAnnouncement(Door& door) {
  Terminal& term = door.term;
  ScreenHeader(door);
  At(door, 5, 1);
  term.PrintText("Are you sure you want to announce something?");
  At(door, 6, 1);
  term.PrintText("It will appear to EVERYONE in the daily news.");
  term.Delay(18);
  At(door, 8, 1);
  term.PrintText("Make announcement (Y/N)?");
  // HotKey upper-cases the key, so this one comparison covers both n and N.
  if (HotKey(door, "YyNn") == 'N') return;

  At(door, 10, 1);
  Colour(door, 10);
  term.PrintText("Enter message now..blank line quits!");
  At(door, 11, 1);
  const std::vector<std::string> typed = TypedLines(door);

  std::vector<std::string> entry{door.player.FirstName + " announces..."};
  // A blank first line does not cancel the announcement: the entry still goes out, with this
  // sentence between heading and separator.
  if (typed.empty()) entry.emplace_back("  `2Forgot what he was going to say!");
  for (const std::string& line : typed) entry.push_back("  " + line);
  entry.emplace_back(kNewsSeparator);
  AppendNews(term, door.player.ProgramDir, NewsFile::News, entry);
  door.record.announced = true;
}

}  // namespace dozey
