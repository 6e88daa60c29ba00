/*
 * Checks the notice the training centre shows in the dream, once as rows and colours on a finished
 * screen and once as the exact bytes sent.
 */
#include "dream/training_centre.h"

#include <gtest/gtest.h>

#include "dream/dream_test_kit.h"
#include "e2e/expected_screens.h"

namespace {

TEST(TrainingCentre, IsNotReadyForTheDream) {
  TestDoor t;
  MeetAnnToday(t);
  const Screen s = VisitPlace(t, dozey::TrainingCentre, "\r");
  EXPECT_EQ(s.Row(3), "Saga Of The Grey Wyrm - Warrior training center");
  // The title has two colours: 24 characters up to and including the blank after the dash, then 23
  // from column 25 on.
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

// Colour changes and cursor moves leave in the order the screen gives them.
TEST(TrainingCentre, SendsItsStepsInOrder) {
  // The order is mixed: rows 3 and 4 move the cursor before setting the colour, row 6 sets the
  // colour first, and row 7 only moves.
  EXPECT_EQ(SentScreen(dozey::TrainingCentre),
            "\x1b[3;1H\x1b[0;1;37;40mSaga Of The Grey Wyrm - "
            "\x1b[0;32;40mWarrior training center"
            "\x1b[4;1H\x1b[0;1;32;40m" + kShortRule +
            "\x1b[0;32;40m\x1b[6;1HYour dreams become jumbled...."
            "\x1b[7;1HMaybe you're not quite ready to be here yet."
            "\x1b[9;1H<MORE>  \r\n");
}

}  // namespace
