/*
 * Checks the screens of the two shops, first as a finished grid and then as raw bytes. One
 * table-driven body visits each shop and compares text, colours and empty rows. The byte test
 * covers what the grid cannot show: two streams that differ only in the order of colour changes
 * and cursor moves can leave the same screen.
 */
#include "dream/shops.h"

#include <gtest/gtest.h>

#include <string>

#include "dream/dream_test_kit.h"
#include "e2e/expected_screens.h"

namespace {

TEST(Shops, LookAtWhatTheDreamGaveAndSellNothing) {
  struct Shop {
    void (*place)(dozey::Door&);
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
    TestDoor door;
    MeetAnnToday(door);
    const Screen s = VisitPlace(door, shop.place, "x");

    EXPECT_EQ(s.Row(2), "Saga of the Grey Wyrm -    " + shop.goods);
    // The title fills columns 1 to 23 and four blanks follow, so the goods begin at column 28; the
    // colour of those blanks is left open.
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
    // Stray text on a row between the checked ones would pass every check above, so the gaps are
    // compared as well.
    for (int row : {1, 4, 7, 8}) EXPECT_EQ(s.Row(row), "") << "row " << row;
    EXPECT_EQ(s.Row(25), kAnnsStatusLine);
  }
}

// Colour changes and cursor moves leave in the order the screen gives them.
TEST(Shops, SendTheirStepsInOrder) {
  EXPECT_EQ(SentScreen(dozey::ArmourShop),
            "\x1b[2;1H\x1b[0;1;37;40mSaga of the Grey Wyrm -"
            "\x1b[2;28H\x1b[0;32;40marmor"
            "\x1b[3;1H\x1b[0;34;40m" + kSceneRule +
            "\x1b[5;1H\x1b[0;32;40mYou look at your fuzzy pyjamas, and decide that perhaps"
            "\x1b[6;1H\x1b[0;32;40mthey're all you need for now.... "
            "\x1b[9;1H<MORE>  \r\n");
}

}  // namespace
