/*
 * Draws information screens from the player's data and fixed text, each ending in a pause for a
 * key. The rankings print each row in pieces from a single cursor position, so the padding inside
 * the texts is what keeps the columns in line. The stats screen instead places every label itself
 * and prints the value right behind it. The player's figures are read from door.self and never
 * written.
 */
#include "dream/listings.h"

#include <string>
#include <string_view>

#include "door/door.h"
#include "door/screen_frame.h"
#include "door/screen_kit.h"

namespace dozey {

namespace {

constexpr std::string_view kRankingsRule =
    "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";

// Together these span 29 characters. Starting at column 3, the player's experience therefore ends
// at column 31, like the family's.
constexpr std::size_t kNameWidth = 24;
constexpr std::size_t kExperienceWidth = 5;

// The three texts are printed one after another from column 3 with no cursor move between them, so
// their lengths, trailing blanks included, set the columns. For the father, 29 characters reach
// column 31, nine blanks reach column 40, and "10" stands in columns 41 and 42. Changing one
// text's length shifts everything to its right.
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
// The blank after \xAC also ends the hex escape. A hex digit directly behind it would be read as
// part of the character code.
constexpr FamilyRow kBabySister = {12, "Your baby sister            2         ",
                                   " \xAC                     Alive ",  // a quarter level
                                   "Sleeping"};

// Thousands set off by a comma, as the family's are.
std::string ExperienceText(std::int16_t experience) {
  const std::string text = BareNumber(experience);
  // Short numbers must leave here: with "40", size() - 3 would wrap around and the append below
  // would throw, and "250" would come out as ",250". From 1000 on there is at least one digit
  // before the comma, so 1250 becomes "1,250".
  if (experience <= 999) return text;
  std::string grouped = text.substr(0, text.size() - 3);
  grouped.push_back(',');
  grouped.append(text, text.size() - 3);
  return grouped;
}

std::string PaddedRight(std::string text, std::size_t width) {
  // The sizes are unsigned, so the subtraction is made only when the text is shorter than the
  // width. Longer text is returned whole, not cut.
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string PaddedLeft(std::string text, std::size_t width) {
  // Blanks go in front so that the last digits line up: "40" at width 5 becomes three blanks and
  // "40".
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
  // Continues from column 31: ten blanks put the half sign at column 42, 21 more reach column 63,
  // and "Alive " fills 64 to 69, so the status starts at column 70 as in the family's rows.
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
  // The order is fixed, not sorted: the elders take rows 7 to 10, the player row 11 and the baby
  // sister row 12, however much experience the player has.
  for (const FamilyRow& elder : kElders) FamilyMember(door, elder);
  PlayerRow(door);
  FamilyMember(door, kBabySister);
  Colour(door, 2);
  AnyKeyPause(door, 15);
}

void ConjugalityList(Door& door) {
  ScreenOpener(door);
  Colour(door, 15);
  DrawTable(door, TableOrder::PositionFirst,
            {{1, 32, kSameColour, "** CONJUGALITY LIST **"},
             {3, 1, kSameColour, "No one is married in this realm.... "},
             {5, 1, 2, "'cepting for your parents, of course...."}});
  AnyKeyPause(door, 8);
}

void PeopleOnline(Door& door) {
  ScreenHeader(door);  // leaves the cursor where the line starts
  Colour(door, 10);
  door.term.PrintText(door.player.FullName);
  Colour(door, 2);
  door.term.PrintText(" fell asleep just a short while ago....");
  AnyKeyPause(door, 7);
}

namespace {

constexpr std::string_view kStatsRule =
    "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";

// A label in green and its value straight after it in light green.
void Stat(Door& door, int row, int column, std::string_view label, std::string_view value) {
  // Label and value share this one cursor move, so the value's column depends on the label's
  // length. The colour is left at 10, and callers that print more must set their own.
  At(door, row, column);
  Colour(door, 2);
  door.term.PrintText(label);
  Colour(door, 10);
  door.term.PrintText(value);
}

// "(20 of 20)": the hit points bare, the maximum with its blank.
void HitPoints(Door& door) {
  // The bare form keeps a blank from appearing after the bracket, while the maximum's own blank
  // separates it from "of".
  Stat(door, 7, 37, "Hitpoints       : (", BareNumber(door.self.HitPoints));
  Colour(door, 2);
  door.term.PrintText(" of");
  Colour(door, 10);
  door.term.PrintText(Number(door.self.MaxHitPoints));
  Colour(door, 2);
  door.term.PrintText(")");
}

}  // namespace

void ViewStats(Door& door) {
  const DreamSelf& self = door.self;
  ScreenOpener(door);
  DrawTable(door, TableOrder::PositionFirst, {{1, 1, 15, door.player.FullName}});
  Colour(door, 2);
  door.term.PrintText("'s stats...");
  DrawTable(door, TableOrder::PositionFirst,
            {{2, 1, 10, kStatsRule}, {4, 1, 2, "Something's going on here....."}});

  Stat(door, 6, 1, "Experience      :", Number(self.Experience));
  Stat(door, 7, 1, "Level           :", " \xAB");  // always half a level
  HitPoints(door);
  Stat(door, 8, 1, "Forest Fights   :", Number(self.ForestFights));
  Stat(door, 8, 37, "Player Fights   :", Number(self.PlayerFights));
  Stat(door, 9, 1, "Gold in Hand    :", Number(self.Gold));
  Stat(door, 9, 37, "Gold in Bank    :", Number(self.BankGold));
  // Weapon, armour, attack and defence are fixed texts, not read from the character. They begin
  // with a blank to match the one Number puts before the values around them.
  Stat(door, 10, 1, "Weapon          :", " Feather pillow");
  Stat(door, 10, 37, "Attack Strength :", " 5");
  Stat(door, 11, 1, "Armor           :", " Fuzzy pyjamas");
  Stat(door, 11, 37, "Defense Strength:", " 4");
  Stat(door, 12, 1, "Charm           :", Number(self.Charm));
  Stat(door, 12, 37, "Gems            :", Number(self.Gems));

  // The last Stat call left colour 10 set, so it is put back to 2 before the pause.
  Colour(door, 2);
  AnyKeyPause(door, 15);
}

}  // namespace dozey
