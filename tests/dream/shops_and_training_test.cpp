/*
 * Checks the two shops, the training centre and expert mode, none of which changes the character
 * fields compared here. Each place is first run alone on a test door: keys are typed ahead, the
 * place draws and pauses, and the flushed output is read back as a screen. Expert mode also spends
 * time between its lines, which the test clock measures and can cut short by throwing. Further
 * tests compare the exact bytes sent and walk through all four places from the town square.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dream/armour_shop.h"
#include "dream/dream_test_kit.h"
#include "dream/expert_mode.h"
#include "dream/town_square.h"
#include "dream/training_centre.h"
#include "dream/weapon_shop.h"
#include "e2e/expected_screens.h"
#include "platform/process/clock.h"

namespace {

// Holds one door with Ann on a new day. Output piles up on that door, so a test that needs several
// separate screens makes further doors of its own.
class ShopsAndTrainingTest : public ::testing::Test {
 protected:
  ShopsAndTrainingTest() {
    MeetAnn(t);
    t.door.self.StartNewDay();
    // The pauses of expert mode add up to about three seconds, well under this limit, so reaching
    // it means waiting for a key that never comes.
    t.clock.give_up_after = 60;  // a key missing from the script fails the test at once
  }

  // The place on these keys; the screen it left.
  Screen Visit(const std::function<void(dozey::Door&)>& place, std::string_view keys) {
    // The keys must be queued before the place runs, because it reads them while it draws and does
    // not return without them.
    t.console->Type(keys);
    place(t.door);
    t.door.term.Flush();
    // This counts the pages of the door's whole output, so Visit can be called just once in a
    // test.
    EXPECT_EQ(PageCount(t.console->output), 1);
    return t.LocalScreen();
  }

  TestDoor t;
};

TEST_F(ShopsAndTrainingTest, ShopsLookAtWhatTheDreamGaveAndSellNothing) {
  struct Shop {
    // A std::function returning void drops whatever the place returns, so places with and without
    // a result fit the same table.
    std::function<void(dozey::Door&)> place;
    std::string goods, look, enough;
  };
  for (const Shop& shop : {
           Shop{dozey::ArmourShop, "armor",
                "You look at your fuzzy pyjamas, and decide that perhaps",
                "they're all you need for now...."},
           Shop{dozey::WeaponShop, "weapons",
                "You look at your feather pillow, and decide that perhaps",
                "it's all you need for now...."},
       }) {
    SCOPED_TRACE(shop.goods);
    // A door for each shop: on a shared one the second shop would find the first one's page
    // already in the output.
    TestDoor door;
    MeetAnn(door);
    door.door.self.StartNewDay();
    door.console->Type("x");
    shop.place(door.door);
    door.door.term.Flush();
    ASSERT_EQ(PageCount(door.console->output), 1);
    const Screen s = door.LocalScreen();

    // The title is 23 cells and four blanks follow, so the goods start in column 28 and are
    // coloured apart from it.
    EXPECT_EQ(s.Row(2), "Saga of the Grey Wyrm -    " + shop.goods);
    EXPECT_EQ(ColourOfRun(s, 2, 1, 23), 15);
    EXPECT_EQ(ColourOfRun(s, 2, 28, static_cast<int>(shop.goods.size())), 2);
    EXPECT_EQ(s.Row(3), kSceneRule);
    EXPECT_EQ(ColourOfRun(s, 3, 1, 49), 1);
    EXPECT_EQ(s.Row(5), shop.look);
    EXPECT_EQ(ColourOfRun(s, 5, 1, static_cast<int>(shop.look.size())), 2);
    EXPECT_EQ(s.Row(6), shop.enough);
    // The line ends in a blank, in the same colour.
    EXPECT_EQ(ColourOfRun(s, 6, 1, static_cast<int>(shop.enough.size()) + 1), 2);
    EXPECT_EQ(s.Text(9, 1, 6), "<MORE>");
    EXPECT_EQ(s.Colour(9, 1), 2);
    for (int row : {1, 4, 7, 8}) EXPECT_EQ(s.Row(row), "") << "row " << row;
    EXPECT_EQ(s.Row(25), kAnnsStatusLine);
  }
}

TEST_F(ShopsAndTrainingTest, TrainingCentreIsNotReadyForTheDream) {
  const Screen s = Visit(dozey::TrainingCentre, "\r");
  EXPECT_EQ(s.Row(3), "Saga Of The Grey Wyrm - Warrior training center");
  // The split falls after the blank that follows the dash: 24 cells of title, then 23 cells for
  // the name of the place.
  EXPECT_EQ(ColourOfRun(s, 3, 1, 24), 15);
  EXPECT_EQ(ColourOfRun(s, 3, 25, 23), 2);
  EXPECT_EQ(s.Row(4), kShortRule);
  EXPECT_EQ(ColourOfRun(s, 4, 1, 74), 10);
  EXPECT_EQ(s.Row(6), "Your dreams become jumbled....");
  EXPECT_EQ(ColourOfRun(s, 6, 1, 30), 2);
  EXPECT_EQ(s.Row(7), "Maybe you're not quite ready to be here yet.");
  EXPECT_EQ(ColourOfRun(s, 7, 1, 44), 2);
  EXPECT_EQ(s.Text(9, 1, 6), "<MORE>");
  EXPECT_EQ(s.Colour(9, 1), 2);
  for (int row : {1, 2, 5, 8}) EXPECT_EQ(s.Row(row), "") << "row " << row;
  EXPECT_EQ(s.Row(25), kAnnsStatusLine);
}

TEST_F(ShopsAndTrainingTest, ExpertModeTellsTheOldMansDoubts) {
  const Screen s = Visit(dozey::ExpertMode, "q");
  EXPECT_EQ(s.Text(1, 38, 5), "DOZEY");
  EXPECT_EQ(s.Row(2), kHeaderRule);
  struct Line {
    int row;
    std::string text;
    int colour;
  };
  // The story stands on every second row from 4 to 10; the old man's spoken lines, quotation marks
  // included, have a colour of their own.
  for (const Line& l : {
           Line{4, "A wizened old man steps out from behind a nearby bush....", 2},
           Line{6, "He squints at you through failing eyes....", 2},
           Line{8, "\"Think you're an expert, do you warrior?\"", 5},
           Line{10, "\"You don't look anything like Milo Quill to me!\"", 5},
       }) {
    EXPECT_EQ(s.Row(l.row), l.text) << "row " << l.row;
    EXPECT_EQ(ColourOfRun(s, l.row, 1, static_cast<int>(l.text.size())), l.colour)
        << "row " << l.row;
  }
  for (int row : {3, 5, 7, 9, 11, 12, 14}) EXPECT_EQ(s.Row(row), "") << "row " << row;
  EXPECT_EQ(s.Row(13), "Press a key, Ann");
  // The prompt is 13 cells with its closing blank, so the name begins in column 14.
  EXPECT_EQ(ColourOfRun(s, 13, 1, 13), 2);
  EXPECT_EQ(ColourOfRun(s, 13, 14, 3), 10);
  EXPECT_EQ(s.Row(25), kAnnsStatusLine);
  // Three pauses of 18 ticks make 54 ticks. The dismissing key was typed ahead and adds no waiting
  // of its own.
  EXPECT_NEAR(t.clock.waited, 3 * 18 / dozey::kTicksPerSecond, 0.01) << "about three seconds";
}

// The caller sees each line of the old man's story a beat before the next.
TEST_F(ShopsAndTrainingTest, ExpertModePausesAfterEachOfItsFirstThreeLines) {
  // Fragments without the quotation marks, each found in one line of the story only.
  const std::string lines[] = {"A wizened old man", "He squints", "Think you're an expert",
                               "Milo Quill"};
  for (int beats = 0; beats < 3; ++beats) {
    SCOPED_TRACE(beats);
    TestDoor door;
    MeetAnn(door);
    door.console->Type("q");
    // The clock gives up halfway through the pause after the line of this many beats.
    door.clock.give_up_after = (beats + 0.5) * 18 / dozey::kTicksPerSecond;
    EXPECT_THROW(dozey::ExpertMode(door.door), std::runtime_error);
    const std::string& shown = door.console->output;
    // Lines up to the current beat must be there and later ones must not, so showing a line too
    // early fails as surely as losing one. The fourth line is absent in all three runs.
    for (int line = 0; line < 4; ++line) {
      EXPECT_EQ(shown.find(lines[line]) != std::string::npos, line <= beats) << lines[line];
    }
  }
}

// Colour changes and cursor moves leave in the order each screen gives them.
TEST(ShopsAndTrainingBytes, ScreensSendTheirStepsInOrder) {
  // The whole string must match, so an extra or missing sequence fails even if the screen would
  // look the same. The shop moves the cursor before setting each colour, and repeats the colour
  // between its two lines although it has not changed.
  EXPECT_EQ(SentScreen(dozey::ArmourShop),
            "\x1b[2;1H\x1b[0;1;37;40mSaga of the Grey Wyrm -"
            "\x1b[2;28H\x1b[0;32;40marmor"
            "\x1b[3;1H\x1b[0;34;40m" + kSceneRule +
            "\x1b[5;1H\x1b[0;32;40mYou look at your fuzzy pyjamas, and decide that perhaps"
            "\x1b[6;1H\x1b[0;32;40mthey're all you need for now.... "
            "\x1b[9;1H<MORE>  \r\n");
  // Here the order turns within one screen: the title and the rule move first, while the text
  // below sets its colour first and then only moves.
  EXPECT_EQ(SentScreen(dozey::TrainingCentre),
            "\x1b[3;1H\x1b[0;1;37;40mSaga Of The Grey Wyrm - "
            "\x1b[0;32;40mWarrior training center"
            "\x1b[4;1H\x1b[0;1;32;40m" + kShortRule +
            "\x1b[0;32;40m\x1b[6;1HYour dreams become jumbled...."
            "\x1b[7;1HMaybe you're not quite ready to be here yet."
            "\x1b[9;1H<MORE>  \r\n");
  // The move to row 4 is sent twice in a row, once with the colour and once with the line itself,
  // and both are expected.
  EXPECT_EQ(SentScreen(dozey::ExpertMode),
            "\x1b[1;38H\x1b[0;1;37;40mDOZEY\x1b[2;1H\x1b[0;1;32;40m" + kHeaderRule +
            "\x1b[0;32;40m\x1b[4;1H"
            "\x1b[4;1HA wizened old man steps out from behind a nearby bush...."
            "\x1b[6;1HHe squints at you through failing eyes...."
            "\x1b[0;35;40m\x1b[8;1H\"Think you're an expert, do you warrior?\""
            "\x1b[10;1H\"You don't look anything like Milo Quill to me!\""
            "\x1b[0;32;40m\x1b[13;1HPress a key, \x1b[0;1;32;40mAnn  \r\n");
}

TEST_F(ShopsAndTrainingTest, EachComesBackToARedrawnSquareAndChangesNothing) {
  // A copy, not a reference, since the door's own character is what the places might change.
  const dozey::DreamSelf before = t.door.self;
  // Each pair is the key that opens a place and the key that answers its pause; the final Q leaves
  // the square.
  t.console->Type("A " "k\r" "T " "xq" "Q");
  EXPECT_TRUE(t.RunToExit(SquareAndHome));
  const std::string& bytes = t.console->output;
  ASSERT_EQ(PageCount(bytes), 11) << "five squares, four places, the farewell";
  Screen first;
  ShowPage(first, bytes, 0);
  // The squares after the first are on pages 2 to 8, one after each place, and must equal the
  // first in full.
  for (int page : {2, 4, 6, 8}) {
    Screen square;
    ShowPage(square, bytes, page);
    EXPECT_EQ(square.Dump(), first.Dump()) << "page " << page;
  }
  const char* places[] = {"armor", "weapons", "Warrior training center", "Milo Quill"};
  for (int place = 0; place < 4; ++place) {
    Screen s;
    // The places are on the odd pages: 1 + 2 * 0 = 1 for the armor up to 1 + 2 * 3 = 7 for expert
    // mode.
    ShowPage(s, bytes, 1 + 2 * place);
    EXPECT_NE(s.Dump().find(places[place]), std::string::npos) << places[place];
  }
  const dozey::DreamSelf& after = t.door.self;
  // Compared field by field, so a failure names the field that changed.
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

}  // namespace
