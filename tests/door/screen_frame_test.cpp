/*
 * Runs the shared screen pieces (header, status line and key pause) inside a test door and checks
 * the cells they leave behind. A body passed to RunToExit throws DoorExit to finish its run, and
 * the screens are then rebuilt from what was sent. MeetAnn comes first, because the status row is
 * made from the player's fields.
 */
#include "door/screen_frame.h"

#include <gtest/gtest.h>

#include "door/screen_kit.h"
#include "dream/dream_test_kit.h"

namespace {

TEST(ScreenFrame, HeaderDrawsTitleAndRuleAndLeavesGreenAtRowFour) {
  TestDoor t(TestDoor::Line::Remote);
  MeetAnn(t);
  EXPECT_TRUE(t.RunToExit([](dozey::Door& door) {
    // Row 10 gets text that the header must clear away; the row is expected to be empty
    // afterwards.
    dozey::At(door, 10, 1);
    door.term.PrintText("left over");
    dozey::ScreenHeader(door);
    door.term.PrintText("x");
    throw dozey::DoorExit{};
  }));

  const std::string rule =
      "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";
  ASSERT_EQ(rule.size(), 77u);
  for (const bool caller : {false, true}) {
    SCOPED_TRACE(caller ? "caller" : "local");
    const Screen s = caller ? t.CallerScreen() : t.LocalScreen();
    EXPECT_EQ(s.Row(1), std::string(37, ' ') + "DOZEY");
    EXPECT_EQ(s.Colour(1, 38), 15);
    EXPECT_EQ(s.Row(2), rule);
    EXPECT_EQ(ColourOfRun(s, 2, 1, 77), 10);
    EXPECT_EQ(s.Row(4), "x");
    EXPECT_EQ(s.Colour(4, 1), 2);
    EXPECT_EQ(s.Row(10), "");
  }
  // The status line is the sysop's alone, and drawing it leaves the mirrored cursor be.
  EXPECT_EQ(t.LocalScreen().Row(25), kAnnsStatusLine);
  EXPECT_EQ(t.LocalScreen().Colour(25, 1), 11);
  EXPECT_EQ(t.CallerScreen().Row(25), "");
}

TEST(ScreenFrame, StatusLineNamesThePlayerAsTheHostWroteIt) {
  struct Case {
    std::string raw_name, alias, port;
    int speed;
    std::string line;
  };
  for (const Case& c : {Case{"ann lee", "Dragon", "1", 2400, "ann lee (Dragon) on port 1 at 2400"},
                        Case{"SYSOP", "Boss", "0", 0, "SYSOP (Boss) on port 0 at 0"}}) {
    TestDoor t;
    MeetAnn(t);
    // MeetAnn has already drawn Ann's status line, so the body has to draw it again once these
    // fields are replaced.
    t.door.player.RawFullName = c.raw_name;
    t.door.player.Alias = c.alias;
    t.door.player.ComPort = c.port;
    t.door.player.BaudRate = c.speed;
    t.RunToExit([](dozey::Door& door) {
      dozey::LocalStatusLine(door);
      // Row 25 must still hold the line after a new screen is opened.
      dozey::ScreenOpener(door);
      throw dozey::DoorExit{};
    });
    EXPECT_EQ(t.LocalScreen().Row(25), c.line);
  }
}

TEST(ScreenFrame, AnyKeyPauseTakesAnyKeyBackspaceOrEnter) {
  for (const std::string key : {"z", "7", "?", "\r", "\b"}) {
    SCOPED_TRACE(static_cast<int>(key[0]));
    TestDoor t;
    MeetAnn(t);
    t.console->Type(key);
    EXPECT_TRUE(t.RunToExit([](dozey::Door& door) {
      dozey::Colour(door, 13);
      dozey::AnyKeyPause(door, 9);
      door.term.PrintText("after");
      throw dozey::DoorExit{};
    }));
    const Screen s = t.LocalScreen();
    EXPECT_EQ(s.Row(9), "<MORE>");
    // The prompt takes the colour in force, here the 13 set before the pause.
    EXPECT_EQ(ColourOfRun(s, 9, 1, 6), 13);
    // The pause leaves the cursor at the start of the row below its prompt.
    EXPECT_EQ(s.Row(10), "after");
  }
}

}  // namespace
