/*
 * Checks the listing screens: rankings, stats, marriages and who is online. Most tests play one
 * listing through Play and compare the rebuilt page twice, as pieces with their columns and
 * colours and as whole rows, so that both a wrong colour and stray text show up. Where a rebuilt
 * screen cannot tell two outputs apart, the raw console bytes are searched instead. The last test
 * walks from the town square through the listings, the news and the inn, and expects the same
 * square after each.
 */
#include "dream/listings.h"

#include <gtest/gtest.h>

#include "dream/scene_test_kit.h"
#include "dream/town_square.h"

namespace {

// A rebuilt Screen gives these signs as UTF-8, two bytes for one cell, while the door sends a
// single byte. Checks of rows therefore use these constants, and checks of the raw output use \xAB
// and \xAC.
const std::string kHalf = "\u00bd";     // what byte 171 shows as
const std::string kQuarter = "\u00bc";  // byte 172

// Starts with a dash and alternates, so Rule(5) is "-=-=-" and the odd lengths used here also end
// in a dash.
std::string Rule(std::size_t length) {
  std::string rule;
  while (rule.size() < length) rule += rule.size() % 2 == 0 ? '-' : '=';
  return rule;
}

// The count must not be negative: the cast would turn it into an enormous length.
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

using ListingsTest = SceneTest;

// The row of one family member, as placed from column 3.
void ExpectFamilyRow(const Screen& s, int row, const std::string& name_and_experience,
                     const std::string& level_and_life, const std::string& status) {
  // The texts must carry their own padding, 38 cells for the first and 29 for the second, so that
  // they fill columns 3 to 40 and 41 to 69. Only then does joining them after two blanks give the
  // whole row checked below.
  ExpectPieces(s, {{row, 3, name_and_experience, 2},
                   {row, 41, level_and_life, 15},
                   {row, 70, status, 4}});
  EXPECT_EQ(s.Row(row), "  " + name_and_experience + level_and_life + status);
}

TEST_F(ListingsTest, TheRankingsPutThePlayerAmongTheFamily) {
  const auto before = FieldsOf(t.door.self);
  Play(dozey::PlayerRankings, "x");
  const Screen s = Page(0);
  ExpectPieces(s, {{2, 1, "Saga Of The Grey Wyrm 3.26 - Player Rankings", 15},
                   {3, 1, Rule(73), 10},
                   {5, 1, "     Name           Experience         Level       Mastered     Status",
                    2},
                   {15, 1, "<MORE>", 2}});
  EXPECT_EQ(s.Row(3), Rule(73));
  ExpectFamilyRow(s, 7, "Your father         1,050,000         ", "10                     Alive ",
                  "Working");
  ExpectFamilyRow(s, 8, "Your mother           925,000         ", " 8                     Alive ",
                  "Baking");
  ExpectFamilyRow(s, 9, "Your big brother      430,000         ", " 5                     Alive ",
                  "Dating");
  ExpectFamilyRow(s, 10, "Your smaller brother   90,000         ",
                  " 3                     Alive ", "Playing");
  ExpectFamilyRow(s, 12, "Your baby sister            2         ",
                  " " + kQuarter + Blanks(21) + "Alive ", "Sleeping");

  // Ann's row is built from other pieces than the family's but keeps their columns: the name is
  // padded to column 26, the experience takes 27 to 31, the half stands at 42, "Alive" starts at
  // 64 and the status at 70.
  ExpectPieces(s, {{11, 3, "Ann" + Blanks(21) + "    5", 2},
                   {11, 32, Blanks(10) + kHalf + Blanks(21) + "Alive ", 15},
                   {11, 70, "On", 20}});
  EXPECT_EQ(s.Row(11), "  Ann" + Blanks(25) + "5" + Blanks(10) + kHalf + Blanks(21) + "Alive On");
  for (int row : {1, 4, 6, 13, 14}) EXPECT_EQ(s.Row(row), "") << "row " << row;
  EXPECT_EQ(s.Row(25), kAnnsStatusLine);

  const std::string& bytes = t.console->output;
  // The screen check above sees only the translated sign, so the byte that was really sent is
  // looked for here.
  EXPECT_NE(bytes.find(Blanks(10) + "\xAB"), std::string::npos) << "the half is byte 171";
  EXPECT_NE(bytes.find(" \xAC"), std::string::npos) << "the quarter is byte 172";
  EXPECT_EQ(FieldsOf(t.door.self), before);
}

// Both the name and the experience are padded to a least width but never cut, so a long one moves
// everything after it to the right.
TEST(PlayerRankingsRow, ExperienceEndsAtColumnThirtyOneAndTheHalfStandsAtFortyTwo) {
  struct Case {
    std::string first_name;
    int experience;
    int name_end;        // the column the experience field starts after
    std::string field;   // the experience as shown
  };
  // Exactly 24 letters fill columns 3 to 26, the longest name that leaves the row in place; one
  // more letter gives the 27 in the last case.
  const std::string name24 = "Abcdefghijklmnopqrstuvwx";
  const Case cases[] = {
      {"Ann", 5, 26, "    5"},
      {"Ann", 999, 26, "  999"},
      {"Ann", 1000, 26, "1,000"},
      {"Ann", 9999, 26, "9,999"},
      {"Ann", 32767, 26, "32,767"},  // longer than the field: printed whole
      {name24, 1500, 26, "1,500"},
      {name24 + "y", 5, 27, "    5"},  // a longer name pushes the row to the right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_name + " " + std::to_string(c.experience));
    // A fresh scene for each case keeps the output to one page, so Page(0) belongs to this case.
    // The name and experience are set after its constructor, which has already put Ann in place.
    Scene one;
    one.t.door.player.FirstName = c.first_name;
    one.t.door.self.Experience = static_cast<std::int16_t>(c.experience);
    one.Play(dozey::PlayerRankings, " ");
    const Screen s = one.Page(0);
    // The shift is what the name and the field overrun together. For 32,767 it is 26 - 26 + 6 - 5
    // = 1, and for the 25-letter name 27 - 26 + 5 - 5 = 1, so the half moves from column 42 to 43
    // in both.
    const int shift = c.name_end - 26 + static_cast<int>(c.field.size()) - 5;
    EXPECT_EQ(s.Text(11, 3, static_cast<int>(c.first_name.size())), c.first_name);
    EXPECT_EQ(s.Text(11, c.name_end + 1, static_cast<int>(c.field.size())), c.field);
    // The digits were compared just above; here it only matters that the last one lands in this
    // column, moved by the shift.
    EXPECT_NE(s.Cell(11, 31 + shift), " ") << "the experience ends at column 31";
    EXPECT_EQ(s.Cell(11, 42 + shift), kHalf);
    EXPECT_EQ(s.Text(11, 70 + shift, 2), "On");
    EXPECT_EQ(s.Colour(11, 70 + shift), 20);
  }
}

// Two label-and-value pairs on one row, the second at column 37.
std::string StatsRow(std::string left, const std::string& right) {
  // Counts cells rather than bytes by skipping UTF-8 continuation bytes, which have 10 as their
  // top two bits. "Level           : " with the half is 20 bytes but 19 cells, so 17 blanks follow
  // and the right part starts at column 37. The left part may take at most 36 cells.
  int cells = 0;
  for (unsigned char byte : left) cells += (byte & 0xC0) != 0x80;
  return left + Blanks(36 - cells) + right;
}

TEST_F(ListingsTest, TheStatsOfANewDay) {
  const auto before = FieldsOf(t.door.self);
  Play(dozey::ViewStats, "\r");
  const Screen s = Page(0);
  // A value's piece starts with the blank in front of the number, in the value's colour. The
  // current hit points are the exception: they follow the bracket directly at column 56.
  ExpectPieces(s, {{1, 1, "Ann Lee", 15},
                   {1, 8, "'s stats...", 2},
                   {2, 1, Rule(77), 10},
                   {4, 1, "Something's going on here.....", 2},
                   {6, 1, "Experience      :", 2},
                   {6, 18, " 5", 10},
                   {7, 1, "Level           :", 2},
                   {7, 18, " " + kHalf, 10},
                   {7, 37, "Hitpoints       : (", 2},
                   {7, 56, "20", 10},
                   {7, 58, " of", 2},
                   {7, 61, " 20", 10},
                   {7, 64, ")", 2},
                   {8, 1, "Forest Fights   :", 2},
                   {8, 18, " 5", 10},
                   {8, 37, "Player Fights   :", 2},
                   {8, 54, " 2", 10},
                   {9, 1, "Gold in Hand    :", 2},
                   {9, 18, " 500", 10},
                   {9, 37, "Gold in Bank    :", 2},
                   {9, 54, " 0", 10},
                   {10, 1, "Weapon          :", 2},
                   {10, 18, " Feather pillow", 10},
                   {10, 37, "Attack Strength :", 2},
                   {10, 54, " 5", 10},
                   {11, 1, "Armor           :", 2},
                   {11, 18, " Fuzzy pyjamas", 10},
                   {11, 37, "Defense Strength:", 2},
                   {11, 54, " 4", 10},
                   {12, 1, "Charm           :", 2},
                   {12, 18, " 0", 10},
                   {12, 37, "Gems            :", 2},
                   {12, 54, " 1", 10},
                   {15, 1, "<MORE>", 2}});
  EXPECT_EQ(s.Row(1), "Ann Lee's stats...");
  EXPECT_EQ(s.Row(6), "Experience      : 5");
  // Whole rows are compared as well, since the pieces alone would not show stray text between the
  // two columns.
  EXPECT_EQ(s.Row(7), StatsRow("Level           : " + kHalf, "Hitpoints       : (20 of 20)"));
  EXPECT_EQ(s.Row(9), StatsRow("Gold in Hand    : 500", "Gold in Bank    : 0"));
  for (int row : {3, 5, 13, 14}) EXPECT_EQ(s.Row(row), "") << "row " << row;
  EXPECT_EQ(s.Row(25), kAnnsStatusLine);
  EXPECT_EQ(FieldsOf(t.door.self), before);
}

// Values of other widths than on a new day show that nothing is padded: each number takes its own
// length after one blank, and the right column still starts at 37.
TEST_F(ListingsTest, TheStatsAfterGainsKeepEachNumbersBlank) {
  dozey::DreamSelf& self = t.door.self;
  self.Experience = 1505;
  self.HitPoints = 7;
  self.MaxHitPoints = 21;
  self.ForestFights = 0;
  self.Gold = 32767;
  self.BankGold = 800;
  self.Charm = 3;
  self.Gems = 12;
  Play(dozey::ViewStats, " ");
  const Screen s = Page(0);
  // No thousands comma here, unlike the rankings, which show 1,500 for a number of this size.
  EXPECT_EQ(s.Row(6), "Experience      : 1505");
  EXPECT_EQ(s.Row(7), StatsRow("Level           : " + kHalf, "Hitpoints       : (7 of 21)"));
  EXPECT_EQ(s.Row(8), StatsRow("Forest Fights   : 0", "Player Fights   : 2"));
  EXPECT_EQ(s.Row(9), StatsRow("Gold in Hand    : 32767", "Gold in Bank    : 800"));
  EXPECT_EQ(s.Row(12), StatsRow("Charm           : 3", "Gems            : 12"));
  // With one digit instead of two, " of", the maximum and the bracket each stand one column
  // further left than on a new day.
  ExpectPieces(s, {{7, 56, "7", 10}, {7, 57, " of", 2}, {7, 60, " 21", 10}, {7, 63, ")", 2}});
}

TEST_F(ListingsTest, NobodyIsMarried) {
  Play(dozey::ConjugalityList, "n");
  const Screen s = Page(0);
  ExpectPieces(s, {{1, 32, "** CONJUGALITY LIST **", 15},
                   {3, 1, "No one is married in this realm.... ", 15},
                   {5, 1, "'cepting for your parents, of course....", 2},
                   {8, 1, "<MORE>", 2}});
  // The title starts at column 32, so the row read from column 1 has 31 blanks before it.
  EXPECT_EQ(s.Row(1), Blanks(31) + "** CONJUGALITY LIST **");
  for (int row : {2, 4, 6, 7}) EXPECT_EQ(s.Row(row), "") << "row " << row;
  EXPECT_EQ(s.Row(25), kAnnsStatusLine);
}

// Where these screens say which comes first, the colour or the cursor move, the bytes follow.
TEST(ListingsBytes, ColourAndCursorMoveInTheScreensOwnOrder) {
  // A rebuilt screen looks the same whichever of the two sequences was sent first, so each case
  // lists runs that must occur byte for byte in the raw output.
  struct Case {
    void (*listing)(dozey::Door&);
    std::vector<std::string> runs;
  };
  // The marriage list sets its colour before the first move, sends none for row 3, which keeps it,
  // and on row 5 moves first and colours after. The rankings set the colour before moving to each
  // name.
  const Case cases[] = {
      {dozey::ConjugalityList,
       {"\x1b[0;1;37;40m\x1b[1;32H** CONJUGALITY LIST **"
        "\x1b[3;1HNo one is married in this realm.... "
        "\x1b[5;1H\x1b[0;32;40m'cepting for your parents, of course...."}},
      {dozey::PlayerRankings,
       {"\x1b[0;32;40m\x1b[7;3HYour father", "\x1b[0;32;40m\x1b[10;3HYour smaller brother",
        "\x1b[0;32;40m\x1b[11;3HAnn ", "\x1b[0;32;40m\x1b[12;3HYour baby sister"}},
  };
  for (const Case& c : cases) {
    Scene one;
    // One key is enough, as each of these listings waits only at its <MORE>.
    one.Play(c.listing, " ");
    for (const std::string& run : c.runs) {
      EXPECT_NE(one.t.console->output.find(run), std::string::npos) << run;
    }
  }
}

TEST_F(ListingsTest, OnlyThePlayerIsOnline) {
  Play(dozey::PeopleOnline, "q");
  const Screen s = Page(0);
  EXPECT_EQ(s.Text(1, 38, 5), "DOZEY");
  ExpectPieces(s, {{4, 1, "Ann Lee", 10},
                   {4, 8, " fell asleep just a short while ago....", 2},
                   {7, 1, "<MORE>", 2}});
  // The name fills columns 1 to 7 and the second piece brings its own leading blank at column 8,
  // so the joined row has exactly one blank between them.
  EXPECT_EQ(s.Row(4), "Ann Lee fell asleep just a short while ago....");
  for (int row : {3, 5, 6}) EXPECT_EQ(s.Row(row), "") << "row " << row;
}

TEST_F(ListingsTest, TheSquareReachesEachListingTheNewsAndTheInnAndIsRedrawnAfter) {
  const auto before = FieldsOf(t.door.self);
  t.console->Type("V " "l " "C " "p " "D " "Iv R" "Q");
  EXPECT_TRUE(t.RunToExit(SquareAndHome));
  ASSERT_EQ(Pages(), 17);
  const std::string square = Page(0).Dump();
  EXPECT_EQ(Page(0).Row(6), "Somehow, this seems all too familiar.....");
  // Comparing whole dumps also catches anything a listing left behind on the redrawn square. Page
  // 12 is missing from the list because it is the stats screen opened from the inn; page 14 is the
  // square after leaving the inn.
  for (int page : {2, 4, 6, 8, 10, 14}) EXPECT_EQ(Page(page).Dump(), square) << "page " << page;
  EXPECT_EQ(Page(1).Row(4), "Something's going on here.....");
  EXPECT_EQ(Page(3).Row(2), "Saga Of The Grey Wyrm 3.26 - Player Rankings");
  EXPECT_EQ(Page(5).Row(5), "'cepting for your parents, of course....");
  EXPECT_EQ(Page(7).Row(4), "Ann Lee fell asleep just a short while ago....");
  EXPECT_EQ(Page(9).Row(8), "reading it....");
  EXPECT_EQ(Page(11).Row(1), "Saga Of The Grey Wyrm - The Inn");
  // The same scene opened from two places must look the same, so the whole page is compared and
  // not just its heading.
  EXPECT_EQ(Page(12).Dump(), Page(1).Dump()) << "the inn's stats are the square's";
  EXPECT_EQ(Page(13).Dump(), Page(11).Dump());
  EXPECT_EQ(Page(15).Row(5), "Escorting you back to Other Places on Dreamland BBS");
  // The whole walk, farewell included, must leave the character as it was.
  EXPECT_EQ(FieldsOf(t.door.self), before);
}

}  // namespace
