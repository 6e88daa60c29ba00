/*
 * Drives the forest menu and its fights with scripted keys and draws, then checks the pages shown,
 * the player's fields and the files written. Play runs one place and returns the next one named,
 * while Visit starts at the town square and goes on to the farewell. Draws are used up in a fixed
 * order: the forest's roll of 13, then blows in turn, then the awards or the chance of a place in
 * the news. A missing draw throws, so the scripts also prove that no extra roll is made.
 */
#include "dream/forest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "door/door.h"
#include "dream/forest_test_kit.h"
#include "platform/files/file_ops.h"
#include "platform/files/record_file.h"

namespace {

using dozey::Place;

const std::string kLamb = "Mary's little lamb";  // row 7, 14 hit points
const std::string kBoy = "Boy with a peashooter";  // row 8, 26 hit points

class ForestMenuTest : public ForestTest {};

TEST_F(ForestMenuTest, DrawsItsTableWithTheStartingValues) {
  EXPECT_EQ(Play(dozey::Forest, "R"), Place::TownSquare);
  const Screen s = Page(0);

  ExpectForestMenu(s);
  EXPECT_EQ(s.Row(12), "HITPOINTS: (20 of 20)   FIGHTS:  5  Gold:  500  Gems:  1");
  struct Run {
    int column, length, colour;
  };
  // Numbers after the first carry a leading blank in their own colour, so the run at column 18 is
  // " 20" and the one at 43 is " 500". Column 15 is in no run: it is the gap the cursor jumps over
  // to reach "of" at column 16.
  for (const Run& r : {Run{1, 12, 2}, Run{13, 2, 10}, Run{16, 2, 2}, Run{18, 3, 10},
                       Run{21, 12, 2}, Run{33, 2, 10}, Run{35, 8, 2}, Run{43, 4, 10},
                       Run{47, 8, 2}, Run{55, 2, 10}}) {
    EXPECT_EQ(ColourOfRun(s, 12, r.column, r.length), r.colour) << "column " << r.column;
  }
  EXPECT_EQ(s.Row(25), kAnnsStatusLine) << "the forest's clear alone keeps the status row";

  // "of" and the first name each have their own position, as the table places them.
  const std::string& bytes = t.console->output;
  EXPECT_NE(bytes.find("\x1b[12;16H\x1b[0;32;40mof"), std::string::npos);
  EXPECT_NE(bytes.find("\x1b[15;15H\x1b[0;1;32;40mAnn"), std::string::npos);
}

TEST_F(ForestMenuTest, OfStaysAtColumnSixteenWhateverTheHitPoints) {
  struct Case {
    std::int16_t hit_points, max, fights, gold, gems;
    std::string row;
  };
  // A single digit leaves two blanks before "of", and two digits leave one. In the last case the
  // minus sign of -5 takes the place of the leading blank.
  for (const Case& c : {
           Case{7, 20, 0, 0, 0, "HITPOINTS: (7  of 20)   FIGHTS:  0  Gold:  0  Gems:  0"},
           Case{10, 21, 3, 32767, 12,
                "HITPOINTS: (10 of 21)   FIGHTS:  3  Gold:  32767  Gems:  12"},
           Case{1, 9, 5, -5, 1, "HITPOINTS: (1  of 9)   FIGHTS:  5  Gold: -5  Gems:  1"},
       }) {
    SCOPED_TRACE(c.row);
    ForestDoor forest;
    dozey::DreamSelf& self = forest.t.door.self;
    self.HitPoints = c.hit_points;
    self.MaxHitPoints = c.max;
    self.ForestFights = c.fights;
    self.Gold = c.gold;
    self.Gems = c.gems;
    forest.Play(dozey::Forest, "R");
    const Screen s = forest.Page(0);
    EXPECT_EQ(s.Row(12), c.row);
    EXPECT_EQ(s.Text(12, 16, 2), "of");
    EXPECT_EQ(s.Colour(12, 13), 10);
  }
}

TEST_F(ForestMenuTest, TakesItsThreeKeysInEitherCase) {
  struct Case {
    std::string keys;
    Place next;
  };
  // The last case sends keys the menu does not know, which are passed over until "h". The hut's
  // place is named for the forest, which is how it knows where to return.
  for (const Case& c : {Case{"R", Place::TownSquare}, Case{"r", Place::TownSquare},
                        Case{"H", Place::HealerFromForest},
                        Case{"zq\rh", Place::HealerFromForest}}) {
    SCOPED_TRACE(c.keys);
    ForestDoor forest;
    EXPECT_EQ(forest.Play(dozey::Forest, c.keys), c.next);
    EXPECT_TRUE(forest.t.console->ReadKey().empty()) << "every key was read";
  }
}

TEST_F(ForestMenuTest, TooTiredWithoutAForestFightAndNoRollIsMade) {
  t.door.self.ForestFights = 0;
  // No draw is scripted: a roll would throw.
  EXPECT_EQ(Play(dozey::Forest, "l "), Place::TownSquare);
  // Page 0 is the menu and page 1 the refusal; the space in the script answers its <MORE>.
  ASSERT_EQ(PageCount(t.console->output), 2);
  const Screen s = Page(1);
  EXPECT_EQ(s.Text(1, 38, 5), "DOZEY");
  EXPECT_EQ(s.Row(5), "You're a little too tired......");
  EXPECT_EQ(ColourOfRun(s, 5, 1, 31), 2);
  EXPECT_EQ(s.Row(7), "<MORE>");
  EXPECT_EQ(ColourOfRun(s, 7, 1, 6), 2);
  EXPECT_EQ(s.Row(25), kAnnsStatusLine);
  EXPECT_EQ(t.door.self.ForestFights, 0);
}

TEST_F(ForestMenuTest, TheRollPicksAnEventOrAMonster) {
  const Place events[] = {Place::ThievesGuildEvent, Place::GemEvent, Place::OldManEvent,
                          Place::OldHagEvent, Place::GoldSackEvent};
  // Rolls 9 to 13 are the events, in the order of the array, so roll 9 is events[0].
  for (int roll = 9; roll <= 13; ++roll) {
    SCOPED_TRACE(roll);
    ForestDoor forest;
    EXPECT_EQ(forest.Play(dozey::Forest, "L", {DrawOf(roll, 13)}), events[roll - 9]);
    EXPECT_EQ(PageCount(forest.t.console->output), 1) << "the event draws its own screen";
    EXPECT_EQ(forest.t.door.self.ForestFights, 5) << "a roll uses no fight";
  }
  // Roll n meets the monster of row n, at its full strength.
  const std::pair<std::string, std::string> monsters[] = {
      {"Flock of newly hatched birds", "22"}, {"New born rabbits", "18"},
      {"Mosquito with a bent stinger", "15"}, {"Fish out of water", "19"},
      {"Fly in a jar", "21"},                 {"Several tiny kittens", "17"},
      {"Mary's little lamb", "14"},           {"Boy with a peashooter", "26"}};
  for (int roll = 1; roll <= 8; ++roll) {
    SCOPED_TRACE(roll);
    const auto& [name, hit_points] = monsters[roll - 1];
    ForestDoor forest;
    // The "R" runs from the monster, which leads back to the forest and lets the fight's page be
    // read.
    EXPECT_EQ(forest.Play(dozey::Forest, "LR", {DrawOf(roll, 13)}), Place::Forest);
    const Screen s = forest.Page(1);
    EXPECT_EQ(s.Row(5), "You have encountered " + name);
    EXPECT_EQ(s.Row(10), name + "'s Hitpoints: " + hit_points);
  }
  // The edges of the draw.
  for (const auto& [r, next] :
       {std::pair{0.0, Place::Forest}, std::pair{0.99999, Place::GoldSackEvent}}) {
    ForestDoor forest;
    EXPECT_EQ(forest.Play(dozey::Forest, "LR", {r}), next) << r;
  }
}

TEST_F(ForestMenuTest, TheHealersHutEnteredFromHereComesBackHere) {
  // F enters the forest, H the hut, the space answers the hut's pause, R goes back to the square
  // and Q leaves. That makes square, forest, hut, forest and square, pages 0 to 4, and two more on
  // the way home.
  Visit("F" "H" " " "R" "Q");  // at full health the hut only says so
  ASSERT_EQ(PageCount(t.console->output), 7);
  EXPECT_TRUE(IsForestMenu(Page(1)));
  EXPECT_EQ(Page(2).Row(1), "Healers");
  EXPECT_TRUE(IsForestMenu(Page(3)));
  EXPECT_TRUE(IsTownSquare(Page(4)));
}

// Fights are played from the forest, so page 0 is its menu and page 1 the fight. A fight clears
// the screen only at its start, and all its blows are on that one page.
class FightTest : public ForestTest {
 protected:
  // The fight as it stood when the forest named the next place.
  Screen FightPage() const { return Page(1); }
};

TEST_F(FightTest, FirstScreenShowsTheStoredHitPointsAndOffersTheFirstStrike) {
  EXPECT_EQ(Play(dozey::Forest, "LR", {DrawOf(7, 13)}), Place::Forest);
  const Screen s = FightPage();

  ExpectFightOpening(s);
  EXPECT_EQ(s.Row(5), "You have encountered " + kLamb);
  EXPECT_EQ(ColourOfRun(s, 5, 1, 39), 2);
  EXPECT_EQ(s.Row(9), "Your Hitpoints:  20");
  // "Your Hitpoints: " fills 16 cells, and the number's leading blank at column 17 already has the
  // number's colour.
  EXPECT_EQ(ColourOfRun(s, 9, 17, 3), 10);
  // The monster's hit points open as the text its table holds, with one blank before them; after a
  // blow they are printed as a number and get a second one.
  EXPECT_EQ(s.Row(10), kLamb + "'s Hitpoints: 14");
  EXPECT_EQ(ColourOfRun(s, 10, 1, 32), 2);
  EXPECT_EQ(ColourOfRun(s, 10, 33, 2), 10);
  EXPECT_EQ(s.Row(25), kAnnsStatusLine);

  // Flight: one forest fight, and nothing else drawn or given.
  dozey::DreamSelf expected;
  // A new day gives five forest fights, and running away uses one of them.
  expected.StartNewDay();
  expected.ForestFights = 4;
  EXPECT_EQ(FieldsOf(t.door.self), FieldsOf(expected));
}

TEST_F(FightTest, AnExchangeOfBlowsPrintsBelowAndShowsTheStatus) {
  // The draws are roll 7 for the lamb, a blow of 4 out of 10 and an answer of 3 out of 9. The lamb
  // goes from 14 to 10 and Ann from 20 to 17.
  EXPECT_EQ(Play(dozey::Forest, "LAR", {DrawOf(7, 13), DrawOf(4, 10), DrawOf(3, 9)}),
            Place::Forest);
  EXPECT_EQ(t.door.self.HitPoints, 17);
  EXPECT_EQ(t.door.self.ForestFights, 4);
  EXPECT_NEAR(t.clock.waited, 18 / dozey::kTicksPerSecond, 1e-6) << "one delay between blows";

  const std::string& bytes = t.console->output;
  // The text searched for is 33 bytes long, so the slice starts just after the fight's first
  // prompt. The menu's own prompt does not match, because a cursor move stands before the name
  // there.
  const std::size_t from = bytes.find("Your command, \x1b[0;1;32;40mAnn  \r\n") + 33;
  // Without a later clear this is npos, and the slice then runs to the end of the output.
  const std::size_t to = bytes.find("\x1b[2J", from);
  ASSERT_LT(from, to);
  EXPECT_EQ(bytes.substr(from, to - from),
            "\r\n\r\n"
            "\x1b[0;32;40mYou hit \x1b[0;1;32;40mMary's little lamb\x1b[0;32;40m for"
            "\x1b[0;1;32;40m 4\x1b[0;32;40m points damage!\r\n"
            "\r\n"
            "\x1b[0;31;40m** \x1b[0;1;32;40mMary's little lamb\x1b[0;32;40m hits you for"
            "\x1b[0;31;40m 3\x1b[0;32;40m points damage!\x1b[0;31;40m **\r\n"
            "\r\n\r\n"
            "\x1b[0;32;40mYour Hitpoints: \x1b[0;1;32;40m 17\r\n"
            "\x1b[0;32;40mMary's little lamb's Hitpoints: \x1b[0;1;32;40m 10\r\n"
            "\x1b[0;32;40m\r\n\r\n"
            "(\x1b[0;35;40mA\x1b[0;32;40m)ttack\r\n"
            "(\x1b[0;35;40mS\x1b[0;32;40m)tats\r\n"
            "(\x1b[0;35;40mR\x1b[0;32;40m)un\r\n"
            "\r\n"
            "\x1b[0;32;40mYour command, \x1b[0;1;32;40mAnn\r\n"
            "  \r\n");

  // On the screen, below the first prompt and scrolled up.
  const Screen s = FightPage();
  // The fight scrolls, so its lines have no fixed rows: the blow is found by its text, and the
  // other rows are counted from it. FindRow gives 0 when the text is nowhere on the screen.
  const int hit = FindRow(s, "You hit " + kLamb + " for 4 points damage!");
  ASSERT_GT(hit, 0) << s.Dump();
  EXPECT_EQ(s.Colour(hit, 9), 10);
  EXPECT_EQ(s.Colour(hit, 31), 10);  // the 4
  EXPECT_EQ(s.Row(hit + 2), "** " + kLamb + " hits you for 3 points damage! **");
  EXPECT_EQ(s.Colour(hit + 2, 1), 4);
  EXPECT_EQ(s.Colour(hit + 2, 36), 4);  // the 3
  EXPECT_EQ(s.Row(hit + 5), "Your Hitpoints:  17");
  EXPECT_EQ(s.Row(hit + 6), kLamb + "'s Hitpoints:  10");
  EXPECT_EQ(s.Row(hit + 9), "(A)ttack");
  EXPECT_EQ(s.Row(hit + 10), "(S)tats");
  EXPECT_EQ(s.Row(hit + 11), "(R)un");
  EXPECT_EQ(s.Row(hit + 13), "Your command, Ann");
}

TEST_F(FightTest, AMonsterBroughtToExactlyZeroDiesAndStrikesNoBlow) {
  // 14 - 10 - 4 = 0. Exactly these draws: a blow from the dead lamb would ask for one more.
  Visit("FLAA " "RQ", {DrawOf(7, 13), DrawOf(10, 10), DrawOf(2, 9), DrawOf(4, 10),
                       DrawOf(123, 500), DrawOf(456, 1000)});
  const dozey::DreamSelf& self = t.door.self;
  // The lamb strikes once, for 2, between the two blows: 20 - 2 = 18.
  EXPECT_EQ(self.HitPoints, 18);
  // A new player starts with 5 experience and 500 gold, and the last two draws are added to those.
  EXPECT_EQ(self.Experience, 5 + 123);
  EXPECT_EQ(self.Gold, 500 + 456);
  EXPECT_EQ(self.ForestFights, 4);
  EXPECT_NEAR(t.clock.waited, (18 + 54) / dozey::kTicksPerSecond, 1e-6)
      << "one delay between the blows, and the farewell's";

  // Square, forest, fight, forest and square, then two pages on the way home.
  ASSERT_EQ(PageCount(t.console->output), 7);
  const Screen s = Page(2);
  const int hit = FindRow(s, "You hit " + kLamb + " for 4 points damage!");
  ASSERT_GT(hit, 0) << s.Dump();
  // The kill is reported on the row right below the blow, with no blank between them as there is
  // before a monster's answer.
  EXPECT_EQ(s.Row(hit + 1), "You have killed " + kLamb);
  EXPECT_EQ(ColourOfRun(s, hit + 1, 1, 34), 15);
  EXPECT_EQ(s.Row(hit + 2), "");
  EXPECT_EQ(s.Row(hit + 3), "You gain 123 experience, and 456 gold!");
  struct Run {
    int column, length, colour;
  };
  for (const Run& r : {Run{1, 8, 2}, Run{9, 4, 15}, Run{13, 16, 2}, Run{29, 4, 15},
                       Run{33, 6, 2}}) {
    EXPECT_EQ(ColourOfRun(s, hit + 3, r.column, r.length), r.colour) << "column " << r.column;
  }
  EXPECT_EQ(s.Row(hit + 4), "");
  EXPECT_EQ(s.Row(hit + 5), "<MORE>");
  EXPECT_EQ(ColourOfRun(s, hit + 5, 1, 6), 2);
  EXPECT_EQ(t.console->output.find("hits you for 4"), std::string::npos);
  EXPECT_TRUE(IsForestMenu(Page(3)));
  EXPECT_EQ(Page(3).Row(12), "HITPOINTS: (18 of 20)   FIGHTS:  4  Gold:  956  Gems:  1");
  EXPECT_TRUE(IsTownSquare(Page(4)));
  // The experience gained is also written as the one line of MAIL7.DAT; the gold is not in it.
  EXPECT_EQ(dozey::ReadWholeFile(t.Path("MAIL7.DAT")), "`E123\r\n");
}

TEST_F(FightTest, AwardsStopAtTheTopOfTheirRange) {
  // The third entry of a monster's row is its hit points, kept as text. Ten is also the strongest
  // blow the next draw can give, so the fight ends at once.
  t.door.monsters[7][2] = "10";  // a lamb that falls to one blow
  t.door.self.Gold = 32000;
  t.door.self.Experience = 32700;
  // The greatest awards: 32000 + 1000 and 32700 + 500 would both pass 32767.
  Play(dozey::Forest, "LA ", {DrawOf(7, 13), DrawOf(10, 10), DrawOf(500, 500), DrawOf(1000, 1000)});
  EXPECT_EQ(t.door.self.Gold, 32767);
  EXPECT_EQ(t.door.self.Experience, 32767);
  // The message names the whole award, even though the fields could not take all of it.
  EXPECT_NE(FindRow(FightPage(), "You gain 500 experience, and 1000 gold!"), 0);
}

TEST_F(FightTest, ThePlayerBroughtToExactlyZeroDiesAndTheDreamEnds) {
  struct Case {
    int news_draw;
    bool in_the_news;
  };
  // The last draw, out of 3, decides on the news: a 1 writes the death down, while 2 and 3 leave
  // no file.
  for (const Case& c : {Case{1, true}, Case{2, false}, Case{3, false}}) {
    SCOPED_TRACE(c.news_draw);
    ForestDoor visit;
    // Nine is the most the boy can strike for, so his one blow brings Ann to exactly 0.
    visit.t.door.self.HitPoints = 9;
    // 26 - 1 leaves the boy standing; his 9 takes the last 9.
    visit.Visit("FLA ", {DrawOf(8, 13), DrawOf(1, 10), DrawOf(9, 9), DrawOf(c.news_draw, 3)});
    const dozey::DreamSelf& self = visit.t.door.self;
    EXPECT_EQ(self.HitPoints, 0) << "not restored";
    // Being killed uses no forest fight, unlike a kill or running away.
    EXPECT_EQ(self.ForestFights, 5);
    EXPECT_EQ(self.Experience, 5);

    ASSERT_EQ(PageCount(visit.t.console->output), 5);  // square, forest, fight, farewell
    const Screen s = visit.Page(2);
    const int blow = FindRow(s, "** " + kBoy + " hits you for 9 points damage! **");
    ASSERT_GT(blow, 0) << s.Dump();
    EXPECT_EQ(s.Row(blow + 1), "");
    EXPECT_EQ(s.Row(blow + 2), "You have been killed by " + kBoy);
    // "You have been killed by " is 24 cells and the boy's name 21.
    EXPECT_EQ(ColourOfRun(s, blow + 2, 1, 45), 4);
    EXPECT_EQ(s.Row(blow + 3), "");
    EXPECT_EQ(s.Row(blow + 4), "Press a key, Ann");
    EXPECT_EQ(ColourOfRun(s, blow + 4, 1, 13), 2);
    EXPECT_EQ(ColourOfRun(s, blow + 4, 14, 3), 10);
    // Page 3 is the farewell: death leads straight out of the dream, with no return to the forest
    // or the square.
    EXPECT_EQ(visit.Page(3).Row(5), "Escorting you back to Other Places on Dreamland BBS");

    const std::string news = visit.t.Path("LOGNOW.TXT");
    if (c.in_the_news) {
      EXPECT_EQ(dozey::ReadWholeFile(news),
                "  Ann `0W`2as `0K`2illed `0B`2y Boy with a peashooter!\r\n"
                "`.                                `2-`0=`2-`0=`2-`0=`2-\r\n");
    } else {
      EXPECT_EQ(dozey::StatFile(news), dozey::FileState::Missing);
    }
    EXPECT_EQ(dozey::StatFile(visit.t.Path("MAIL7.DAT")), dozey::FileState::Missing)
        << "nothing was gained";
    EXPECT_EQ(dozey::ReadRecord32(visit.t.Path("DOZEY.DTE"), 8), 46378) << "the day is used";
  }
}

TEST_F(FightTest, StatsShowsWhereTheFightStandsAndChangesNothing) {
  // Only the roll and one exchange are scripted: a blow or an award on S would throw.
  EXPECT_EQ(Play(dozey::Forest, "LSASsR", {DrawOf(7, 13), DrawOf(4, 10), DrawOf(3, 9)}),
            Place::Forest);
  dozey::DreamSelf expected;
  expected.StartNewDay();
  expected.HitPoints = 17;
  expected.ForestFights = 4;  // the flight's
  EXPECT_EQ(FieldsOf(t.door.self), FieldsOf(expected));
  // Only the exchange takes time; the status block comes without a delay.
  EXPECT_NEAR(t.clock.waited, 18 / dozey::kTicksPerSecond, 1e-6);

  // Each S prints the status block, as an exchange ends, with the numbers as they stand.
  const std::string& bytes = t.console->output;
  const std::string block =
      "\r\n\r\n"
      "\x1b[0;32;40mYour Hitpoints: \x1b[0;1;32;40m 20\r\n"
      "\x1b[0;32;40mMary's little lamb's Hitpoints: \x1b[0;1;32;40m 14\r\n"
      "\x1b[0;32;40m\r\n\r\n"
      "(\x1b[0;35;40mA\x1b[0;32;40m)ttack\r\n"
      "(\x1b[0;35;40mS\x1b[0;32;40m)tats\r\n"
      "(\x1b[0;35;40mR\x1b[0;32;40m)un\r\n"
      "\r\n"
      "\x1b[0;32;40mYour command, \x1b[0;1;32;40mAnn\r\n";
  // The first S comes straight after the opening prompt, and the text that follows its block must
  // be the attack's.
  EXPECT_NE(bytes.find("Ann  \r\n" + block + "  \r\n\r\n\r\n\x1b[0;32;40mYou hit"),
            std::string::npos);
  // The block after the exchange differs only in its numbers, 20 - 3 = 17 and 14 - 4 = 10, so it
  // is made from the first one.
  std::string after = block;
  after.replace(after.find(" 20"), 3, " 17");
  after.replace(after.find(" 14"), 3, " 10");
  // The exchange ends with its own prompt, then the two presses of S give the same block twice,
  // with nothing between them but the line the prompt ends on.
  EXPECT_NE(bytes.find("Ann\r\n  \r\n" + after + "  \r\n" + after + "  \r\n"),
            std::string::npos);
  EXPECT_EQ(bytes.find("You have killed"), std::string::npos);
}

}  // namespace
