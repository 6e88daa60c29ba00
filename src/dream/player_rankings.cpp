/*
 * Draws a ranking table that sets the player among fixed family rows. Nothing is sorted: the
 * elders take rows 7 to 10, the player row 11 and the baby sister row 12, whatever the player's
 * experience. The family's texts carry their own blanks, and the player's row is padded to match
 * them.
 */
#include <string>
#include <string_view>

#include "door/door.h"
#include "door/screen_frame.h"
#include "door/screen_kit.h"
#include "dream/listings.h"

namespace dozey {

namespace {

constexpr std::string_view kRankingsRule =
    "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";

// Printing starts at column 3, so the name fills columns 3 to 26 and the experience columns 27 to
// 31.
constexpr std::size_t kNameWidth = 24;
constexpr std::size_t kExperienceWidth = 5;

// The three texts are printed back to back from column 3, so the blanks inside them do the
// aligning; changing the length of one shifts what follows it on the row.
struct FamilyRow {
  int row;
  std::string_view name_and_experience;  // the experience ends at column 31
  std::string_view level_and_life;       // the level ends at column 42
  std::string_view status;               // from column 70
};

// Those above the player, then the baby sister below.
constexpr FamilyRow kElders[] = {
    {7, "Your father         1,050,000         ", "10                     Alive ", "Working"},
    {8, "Your mother           925,000         ", " 8                     Alive ", "Baking"},
    {9, "Your big brother      430,000         ", " 5                     Alive ", "Dating"},
    {10, "Your smaller brother   90,000         ", " 3                     Alive ", "Playing"},
};
constexpr FamilyRow kBabySister = {12, "Your baby sister            2         ",
                                   " \xAC                     Alive ",  // a quarter level
                                   "Sleeping"};

// Thousands set off by a comma, as the family's are.
std::string ExperienceText(std::int16_t experience) {
  const std::string text = BareNumber(experience);
  // Past this point there are at least four digits, so 4500 splits into 4 and 500. One comma is
  // enough, since a 16-bit value ends at 32767.
  if (experience <= 999) return text;
  std::string grouped = text.substr(0, text.size() - 3);
  grouped.push_back(',');
  grouped.append(text, text.size() - 3);
  return grouped;
}

std::string PaddedRight(std::string text, std::size_t width) {
  // The test also guards the subtraction: the sizes are unsigned, and a text longer than the width
  // would wrap round to a huge count. Such a text comes back whole.
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string PaddedLeft(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

void FamilyMember(Door& door, const FamilyRow& member) {
  Colour(door, 2);
  At(door, member.row, 3);
  door.term.PrintText(member.name_and_experience);
  Colour(door, 15);
  door.term.PrintText(member.level_and_life);
  Colour(door, 4);
  door.term.PrintText(member.status);
}

// The player's row, in step with the family's columns: half a level, and still up.
void PlayerRow(Door& door) {
  Colour(door, 2);
  At(door, 11, 3);
  door.term.PrintText(PaddedRight(door.player.FirstName, kNameWidth) +
                      PaddedLeft(ExperienceText(door.self.Experience), kExperienceWidth));
  Colour(door, 15);
  // With the experience ending at column 31, ten blanks put the sign at column 42, where the
  // family's levels end; 21 more and "Alive " bring the status to column 70.
  door.term.PrintText(std::string(10, ' ') + "\xAB" + std::string(21, ' ') + "Alive ");
  Colour(door, 20);
  door.term.PrintText("On");
}

}  // namespace

void PlayerRankings(Door& door) {
  door.term.ClearScreen();
  DrawTable(
      door, TableOrder::PositionFirst,
      {{2, 1, 15, "Saga Of The Grey Wyrm 3.26 - Player Rankings"},
       {3, 1, 10, kRankingsRule},
       {5, 1, 2, "     Name           Experience         Level       Mastered     Status"}});
  for (const FamilyRow& elder : kElders) FamilyMember(door, elder);
  PlayerRow(door);
  FamilyMember(door, kBabySister);
  Colour(door, 2);
  AnyKeyPause(door, 15);
}

}  // namespace dozey
