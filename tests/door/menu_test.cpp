/*
 * Drives menus through a test door to check how they are drawn, which typed keys they take and
 * which action each key gives. Drawn output is compared after a Flush, because the terminal
 * gathers its bytes until then.
 */
#include "door/menu.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "dream/dream_test_kit.h"

namespace {

// Five choices in two columns: the fifth starts a third row on the left.
const dozey::Menu<int> kMenu{{3, 2},
                             {{{'A', ")lpha"}, 1},
                              {{'B', ")eta", 10}, 2},
                              {{'C', ")harlie"}, 3},
                              {{'D', ")elta"}, 4},
                              {{'E', ")cho"}, 5}}};

TEST(Menu, DrawsItsLinesLeftThenRightRowByRow) {
  TestDoor t;
  kMenu.Draw(t.door);
  t.door.term.Flush();
  const Screen s = t.LocalScreen();
  EXPECT_EQ(s.Row(3), "    (A)lpha                       (B)eta");
  EXPECT_EQ(s.Row(4), "    (C)harlie                     (D)elta");
  EXPECT_EQ(s.Row(5), "    (E)cho");
  EXPECT_EQ(s.Colour(3, 5), 2);
  // The key letter is 5 unless its choice names a colour, as B does with 10; bracket and label
  // stay 2.
  EXPECT_EQ(s.Colour(3, 6), 5);
  EXPECT_EQ(ColourOfRun(s, 3, 7, 5), 2);
  EXPECT_EQ(s.Colour(3, 36), 10) << "a key in its own colour";
  EXPECT_EQ(ColourOfRun(s, 3, 37, 4), 2);
}

TEST(Menu, BelowRunningTextEachChoiceTakesALineOfItsOwn) {
  TestDoor t;
  t.door.term.PrintText("above");
  dozey::Menu<int>({0}, {{{'A', ")ttack"}, 1}, {{'R', ")un"}, 2}}).DrawBelow(t.door);
  t.door.term.Flush();
  // The first choice goes on at the cursor, right after the running text, and each choice ends its
  // own line.
  EXPECT_EQ(t.console->output,
            "above(\x1b[0;35;40mA\x1b[0;32;40m)ttack\r\n"
            "(\x1b[0;35;40mR\x1b[0;32;40m)un\r\n");
}

TEST(Menu, ThePromptTakesOnlyItsKeysInEitherCaseAndEachPicksItsAction) {
  EXPECT_EQ(kMenu.Keys(), "AaBbCcDdEe");
  TestDoor t;
  // The prompt passes over z, q and Enter, which are not among its keys, so d gives 4; b stays
  // waiting for the second Choose.
  t.console->Type("zq\rd" "b");
  EXPECT_EQ(kMenu.Choose(t.door), 4);
  EXPECT_EQ(kMenu.Pick('b'), 2);
  EXPECT_EQ(kMenu.Pick('E'), 5);
  EXPECT_EQ(kMenu.Choose(t.door), 2);
  EXPECT_THROW(kMenu.Pick('z'), std::out_of_range);
}

TEST(Menu, AMenuOfMoreChoicesThanItCanHoldIsRefusedNotCutShort) {
  // Built in a lambda because the macro would take the commas between the braces as separators of
  // its own arguments.
  const auto nineteen = [] {
    return dozey::Menu<int>(
        {0}, {{{'A', ""}, 1}, {{'B', ""}, 2}, {{'C', ""}, 3}, {{'D', ""}, 4}, {{'E', ""}, 5},
              {{'F', ""}, 6}, {{'G', ""}, 7}, {{'H', ""}, 8}, {{'I', ""}, 9}, {{'J', ""}, 10},
              {{'K', ""}, 11}, {{'L', ""}, 12}, {{'M', ""}, 13}, {{'N', ""}, 14},
              {{'O', ""}, 15}, {{'P', ""}, 16}, {{'Q', ""}, 17}, {{'R', ""}, 18},
              {{'S', ""}, 19}});
  };
  EXPECT_THROW(nineteen(), std::length_error);
}

}  // namespace
