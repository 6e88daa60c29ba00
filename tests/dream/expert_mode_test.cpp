/*
 * Checks the old man's screen in three ways: the finished cells, the moments at which its lines
 * appear, and the exact bytes sent to a remote caller. The timing rests on the test clock, which
 * adds up the time waited and can be told to give up partway. One key ends the screen, so each
 * script holds a single "q".
 */
#include "dream/expert_mode.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "dream/dream_test_kit.h"
#include "e2e/expected_screens.h"
#include "platform/process/clock.h"

namespace {

TEST(ExpertMode, TellsTheOldMansDoubts) {
  TestDoor t;
  MeetAnnToday(t);
  const Screen s = VisitPlace(t, dozey::ExpertMode, "q");
  EXPECT_EQ(s.Text(1, 38, 5), "DOZEY");
  EXPECT_EQ(s.Row(2), kHeaderRule);
  struct Line {
    int row;
    std::string text;
    int colour;
  };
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
  EXPECT_EQ(ColourOfRun(s, 13, 1, 13), 2);
  // "Press a key, " takes 13 cells, which puts the name at column 14.
  EXPECT_EQ(ColourOfRun(s, 13, 14, 3), 10);
  EXPECT_EQ(s.Row(25), kAnnsStatusLine);
  // Three pauses of 18 ticks; the key is already waiting and adds nothing.
  EXPECT_NEAR(t.clock.waited, 3 * 18 / dozey::kTicksPerSecond, 0.01) << "about three seconds";
}

// The caller sees each line of the old man's story a beat before the next.
TEST(ExpertMode, PausesAfterEachOfItsFirstThreeLines) {
  const std::string lines[] = {"A wizened old man", "He squints", "Think you're an expert",
                               "Milo Quill"};
  for (int beats = 0; beats < 3; ++beats) {
    SCOPED_TRACE(beats);
    TestDoor door;
    MeetAnn(door);
    door.console->Type("q");
    // The clock gives up halfway through the pause after the line of this many beats.
    door.clock.give_up_after = (beats + 0.5) * 18 / dozey::kTicksPerSecond;
    // Giving up surfaces as a runtime_error from inside the pause, which leaves the output as it
    // stood at that moment.
    EXPECT_THROW(dozey::ExpertMode(door.door), std::runtime_error);
    const std::string& shown = door.console->output;
    for (int line = 0; line < 4; ++line) {
      EXPECT_EQ(shown.find(lines[line]) != std::string::npos, line <= beats) << lines[line];
    }
  }
}

// Colour changes and cursor moves leave in the order the screen gives them.
TEST(ExpertMode, SendsItsStepsInOrder) {
  // SentScreen cuts off everything through the clear, so the text begins with the header's first
  // cursor move. Row 4 is addressed twice in a row; the second move changes nothing on a screen
  // but belongs to the bytes compared.
  EXPECT_EQ(SentScreen(dozey::ExpertMode),
            "\x1b[1;38H\x1b[0;1;37;40mDOZEY\x1b[2;1H\x1b[0;1;32;40m" + kHeaderRule +
            "\x1b[0;32;40m\x1b[4;1H"
            "\x1b[4;1HA wizened old man steps out from behind a nearby bush...."
            "\x1b[6;1HHe squints at you through failing eyes...."
            "\x1b[0;35;40m\x1b[8;1H\"Think you're an expert, do you warrior?\""
            "\x1b[10;1H\"You don't look anything like Milo Quill to me!\""
            "\x1b[0;32;40m\x1b[13;1HPress a key, \x1b[0;1;32;40mAnn  \r\n");
}

}  // namespace
