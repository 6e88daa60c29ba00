/*
 * Drives the square with a script of keys typed before the run starts, then cuts the recorded
 * output into pages and rebuilds a screen from each one looked at. A place reached from the square
 * is followed by a fresh square, so in these scripts squares fall on even pages and places on odd
 * ones, with the farewell after the last square. The last test leaves the square aside and
 * compares the raw bytes of two small screens.
 */
#include "dream/town_square.h"

#include <gtest/gtest.h>

#include <vector>

#include "dream/dream_test_kit.h"
#include "dream/other_places.h"
#include "dream/slaughter_refusal.h"
#include "e2e/expected_screens.h"

namespace {

class TownSquareTest : public ::testing::Test {
 protected:
  // The door member is built before this body runs, and gtest makes a new fixture for each test,
  // so no test sees the keys or output of another.
  TownSquareTest() { MeetAnn(t); }

  // The square on these keys, which must end with a way out; the local bytes it showed.
  std::string Visit(std::string_view keys) {
    t.console->Type(keys);
    // A failed run is recorded and the bytes are still returned; ASSERT_TRUE would not compile
    // here, because it needs a function that returns void.
    EXPECT_TRUE(t.RunToExit(SquareAndHome));
    return t.console->output;
  }

  // Tells only which screen stands on the page; a test that cares about the exact contents
  // compares dumps or calls ExpectTownSquare.
  static bool IsSquare(const std::string& bytes, int page) {
    Screen screen;
    ShowPage(screen, bytes, page);
    return IsTownSquare(screen);
  }

  TestDoor t;
};

TEST_F(TownSquareTest, DrawsItsMenuRowByRow) {
  const std::string bytes = Visit("Q");
  Screen s;
  ShowPage(s, bytes, 0);

  ExpectTownSquare(s, std::string(kBoard));
  EXPECT_EQ(s.Row(25), kAnnsStatusLine);
  EXPECT_EQ(s.Colour(25, 1), 11);
}

TEST_F(TownSquareTest, TakesOnlyMenuKeysInEitherCase) {
  // Z and Enter wait on; f and F each enter the forest, whose R comes back to the square; Q
  // goes home.
  const std::string bytes = Visit("Z\rfRFrQ");
  // An ASSERT, because the checks below pick pages by number. With n squares, n - 1 places and a
  // farewell these tests expect a count of 2n + 1: 7 for three squares here, 11 for five further
  // down.
  ASSERT_EQ(PageCount(bytes), 7);
  for (int page : {0, 2, 4}) EXPECT_TRUE(IsSquare(bytes, page)) << "page " << page;
  for (int page : {1, 3}) {
    Screen forest;
    ShowPage(forest, bytes, page);
    EXPECT_EQ(forest.Row(5), "You enter the dark forest, and feel that") << "page " << page;
  }
  Screen farewell;
  ShowPage(farewell, bytes, 5);
  EXPECT_EQ(farewell.Row(5), "Escorting you back to Other Places on Dreamland BBS");
}

TEST_F(TownSquareTest, OtherPlacesAndSlaughterShowTheirScreenAndComeBack) {
  // Each piece is one trip: the first key opens the place and the second answers its <MORE>. The
  // pages are therefore square 0, other places 1, square 2, refusal 3, square 4.
  const std::string bytes = Visit("Ox" "s\r" "Q");
  ASSERT_EQ(PageCount(bytes), 7);

  Screen other;
  ShowPage(other, bytes, 1);
  EXPECT_EQ(other.Row(1), "Other options");
  EXPECT_EQ(ColourOfRun(other, 1, 1, 13), 15);
  EXPECT_EQ(other.Row(2), kShortRule);
  EXPECT_EQ(ColourOfRun(other, 2, 1, 74), 2);
  EXPECT_EQ(other.Row(6), "Currently undeveloped land.");
  EXPECT_EQ(ColourOfRun(other, 6, 1, 27), 2);
  EXPECT_EQ(other.Text(9, 1, 6), "<MORE>");
  EXPECT_EQ(other.Row(25), kAnnsStatusLine);

  Screen refusal;
  ShowPage(refusal, bytes, 3);
  EXPECT_EQ(refusal.Row(4), kShortRule);
  EXPECT_EQ(ColourOfRun(refusal, 4, 1, 74), 10);
  EXPECT_EQ(refusal.Row(6), "You seem to be having second thoughts about this.....");
  EXPECT_EQ(refusal.Row(7), "Perhaps 'tis better to leave well enough alone");
  EXPECT_EQ(ColourOfRun(refusal, 6, 1, 53), 2);
  EXPECT_EQ(ColourOfRun(refusal, 7, 1, 46), 2);
  EXPECT_EQ(refusal.Text(9, 1, 6), "<MORE>");
  EXPECT_EQ(refusal.Colour(9, 1), 2);
  EXPECT_EQ(refusal.Row(25), kAnnsStatusLine);

  // Each time the square comes back it is drawn whole, status line included.
  Screen first, second, third;
  ShowPage(first, bytes, 0);
  ShowPage(second, bytes, 2);
  ShowPage(third, bytes, 4);
  EXPECT_EQ(second.Dump(), first.Dump());
  EXPECT_EQ(third.Dump(), first.Dump());
}

TEST_F(TownSquareTest, ShopsTrainingAndExpertModeComeBackToARedrawnSquareAndChangeNothing) {
  // The day is started before the copy is taken, so what StartNewDay changes is not counted as the
  // work of the places visited.
  t.door.self.StartNewDay();
  t.clock.give_up_after = 60;  // a key missing from the script fails the test at once
  const dozey::DreamSelf before = t.door.self;
  // In order: the armour shop, the weapon shop, the training centre and Milo Quill, each opened by
  // its first key and left by its second, then Q to go home.
  t.console->Type("A " "k\r" "T " "xq" "Q");
  EXPECT_TRUE(t.RunToExit(SquareAndHome));
  const std::string& bytes = t.console->output;
  ASSERT_EQ(PageCount(bytes), 11) << "five squares, four places, the farewell";
  Screen first;
  ShowPage(first, bytes, 0);
  for (int page : {2, 4, 6, 8}) {
    Screen square;
    ShowPage(square, bytes, page);
    EXPECT_EQ(square.Dump(), first.Dump()) << "page " << page;
  }
  const char* places[] = {"armor", "weapons", "Warrior training center", "Milo Quill"};
  for (int place = 0; place < 4; ++place) {
    Screen s;
    // Place 0 is on page 1 and place 3 on page 7, between the squares on pages 0 to 8.
    ShowPage(s, bytes, 1 + 2 * place);
    EXPECT_NE(s.Dump().find(places[place]), std::string::npos) << places[place];
  }
  const dozey::DreamSelf& after = t.door.self;
  // Compared field by field, so a failure names the value that moved; another field these places
  // must leave alone needs its own line here.
  EXPECT_EQ(after.Gold, before.Gold);
  EXPECT_EQ(after.BankGold, before.BankGold);
  EXPECT_EQ(after.HitPoints, before.HitPoints);
  EXPECT_EQ(after.MaxHitPoints, before.MaxHitPoints);
  EXPECT_EQ(after.Experience, before.Experience);
  EXPECT_EQ(after.Charm, before.Charm);
  EXPECT_EQ(after.Gems, before.Gems);
  EXPECT_EQ(after.ForestFights, before.ForestFights);
  EXPECT_EQ(after.SkillRaises, before.SkillRaises);
  EXPECT_EQ(after.TransferGold, before.TransferGold);
}

// These two screens set each colour before they move the cursor.
TEST(SmallPlacesBytes, ColourLeavesBeforeTheCursorMove) {
  EXPECT_EQ(SentScreen(dozey::OtherPlaces),
            "\x1b[0;1;37;40m\x1b[1;1HOther options"
            "\x1b[0;32;40m\x1b[2;1H" + kShortRule +
            "\x1b[0;32;40m\x1b[6;1HCurrently undeveloped land."
            "\x1b[9;1H<MORE>  \r\n");
  // Row 7 gets a cursor move alone, since it keeps the colour set for row 6.
  EXPECT_EQ(SentScreen(dozey::SlaughterRefusal),
            "\x1b[0;1;32;40m\x1b[4;1H" + kShortRule +
            "\x1b[0;32;40m\x1b[6;1HYou seem to be having second thoughts about this....."
            "\x1b[7;1HPerhaps 'tis better to leave well enough alone"
            "\x1b[9;1H<MORE>  \r\n");
}

}  // namespace
