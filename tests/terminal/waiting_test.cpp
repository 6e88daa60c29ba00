/*
 * Runs prompts, delays and output on a fake clock that adds up the seconds waited and counts the
 * waits, so hours pass at once and a polling loop would show as extra waits. Each test schedules
 * its key, hang-up or hold first, since the call under test blocks until one of them or a time
 * limit ends it. The Waiting tests block on input or a delay, the HeldLine tests on output the
 * caller's side will not take. Calls expected to end the visit go through RunToExit.
 */
#include <gtest/gtest.h>

#include <string>

#include "terminal_test_kit.h"

// A caller who thinks costs nothing: every wait blocks once, until what ends it is due (a
// key, a hang-up, the end of the time), never waking on a timer of its own. A caller who
// pauses the screen with XOFF is waited for, not thrown out.

namespace {

// Bright, blinking red on black, then a reset. The two line ends in front set the message apart
// from whatever was on the line.
const std::string kExpired = "\r\n\r\n\x1b[0;1;5;31;40mTime Has EXPIRED\x1b[0m\r\n\r\n";

}  // namespace

TEST(Waiting, AMenuWaitsForTheKeyInOneWait) {
  for (const bool remote : {false, true}) {
    TestDoor t(remote ? TestDoor::Line::Remote : TestDoor::Line::Local);
    t.door.term.SetTimeLimit(3600);
    t.console->PauseFor(600);
    t.console->Type("y");
    // Counted from here, so that waits made during set-up do not matter.
    const int waits = t.clock.waits;
    EXPECT_EQ(t.door.term.HotKeyPrompt(" ", "", "Yy"), "y");
    EXPECT_DOUBLE_EQ(t.clock.waited, 600);
    EXPECT_EQ(t.clock.waits - waits, 1) << "ten minutes of thinking, one wait";
  }
}

TEST(Waiting, AHangUpEndsTheWaitWhenItComes) {
  TestDoor t(TestDoor::Line::Remote);
  t.door.term.SetTimeLimit(3600);
  t.links.link.HangUpIn(t.clock, 300);
  EXPECT_TRUE(t.RunToExit([](dozey::Door& d) { d.term.HotKeyPrompt(" ", "", "Yy"); }));
  EXPECT_DOUBLE_EQ(t.clock.waited, 300);
  EXPECT_EQ(t.clock.waits, 1);
  EXPECT_NE(t.LocalScreen().Dump().find("(**CARRIER DROPPED**)"), std::string::npos);
}

// The prompt's blank goes out first, then the message. 900 seconds of limit and 2 for the message
// make 902.
TEST(Waiting, TheTimeLimitEndsTheWaitWhenItIsDue) {
  TestDoor t(TestDoor::Line::Remote);
  t.door.term.SetTimeLimit(900);
  EXPECT_TRUE(t.RunToExit([](dozey::Door& d) { d.term.HotKeyPrompt(" ", "", "Yy"); }));
  EXPECT_EQ(t.links.link.sent, " " + kExpired);
  EXPECT_DOUBLE_EQ(t.clock.waited, 902) << "the limit, then the message's two seconds";
  EXPECT_LE(t.clock.waits, 3);
}

TEST(Waiting, ALineWithoutATimeLimitWaitsForItsTimeOut) {
  TestDoor t(TestDoor::Line::Remote);
  EXPECT_EQ(t.door.term.TimedInputLine("", 180, 65), "");
  EXPECT_DOUBLE_EQ(t.clock.waited, 180);
  EXPECT_EQ(t.clock.waits, 1);
}

// Delay counts in ticks. The first runs its full 54; the second is cut short after one second by
// the hang-up, so only that second is added to the total.
TEST(Waiting, ADelaySleepsItsTimeInOneWaitButEndsOnAHangUp) {
  TestDoor t(TestDoor::Line::Remote);
  t.door.term.Delay(54);
  EXPECT_EQ(t.clock.waits, 1);
  t.links.link.HangUpIn(t.clock, 1);
  EXPECT_TRUE(t.RunToExit([](dozey::Door& d) { d.term.Delay(182); }));
  EXPECT_NEAR(t.clock.waited, 54 / dozey::kTicksPerSecond + 1, 1e-9);
}

// Without the console a local visit has nobody left to wait for and ends with no wait at all. A
// remote one still takes its key from the link.
TEST(Waiting, TheSysopsTerminalGoingAwayEndsALocalVisitOnly) {
  {
    TestDoor t;
    t.console->gone = true;
    EXPECT_TRUE(t.RunToExit([](dozey::Door& d) { d.term.HotKeyPrompt(" ", "", "Yy"); }));
    EXPECT_EQ(t.clock.waits, 0);
  }
  {
    TestDoor t(TestDoor::Line::Remote);
    t.console->gone = true;
    t.links.link.Receive("y");
    EXPECT_EQ(t.door.term.HotKeyPrompt(" ", "", "Yy"), "y") << "the caller plays on";
  }
}

TEST(HeldLine, XoffIsWaitedForAndEveryByteStillGoesInOrder) {
  // Declared before the door so that it is destroyed after it: the door never outlives its current
  // directory.
  ScratchDirectory cwd;
  TestDoor t(TestDoor::Line::Remote);
  t.door.term.SetTimeLimit(3600);
  t.door.term.PrintText("Before the pause ");
  t.links.link.HoldFor(t.clock, 1200);
  t.door.term.PrintText("and after it.");
  t.door.term.Flush();
  EXPECT_EQ(t.links.link.sent, "Before the pause and after it.");
  EXPECT_DOUBLE_EQ(t.clock.waited, 1200) << "well past a hundred tries of a quarter second";
  EXPECT_EQ(t.clock.waits, 1) << "the held line is waited for without waking";
  EXPECT_FALSE(std::filesystem::exists(cwd.path() / "DEBUG.MUL"));
}

// The hang-up at 30 seconds comes before both the release at 3000 and the limit at 3600, so it
// alone ends the wait.
TEST(HeldLine, AHangUpWhileHeldIsALostCarrier) {
  ScratchDirectory cwd;
  TestDoor t(TestDoor::Line::Remote);
  t.door.term.SetTimeLimit(3600);
  t.links.link.HoldFor(t.clock, 3000);
  t.links.link.HangUpIn(t.clock, 30);
  EXPECT_TRUE(t.RunToExit([](dozey::Door& d) { d.term.PrintLine("paused", false, true); }));
  EXPECT_DOUBLE_EQ(t.clock.waited, 30);
  EXPECT_NE(LocalBytes(t).find("(**CARRIER DROPPED**)"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(cwd.path() / "DEBUG.MUL"));
}

TEST(HeldLine, HeldToTheEndOfTheTimeTheSysopAloneSeesItExpire) {
  ScratchDirectory cwd;
  TestDoor t(TestDoor::Line::Remote);
  t.door.term.SetTimeLimit(600);
  t.links.link.HoldFor(t.clock, 100000);
  EXPECT_TRUE(t.RunToExit([](dozey::Door& d) { d.term.PrintLine("paused", false, true); }));
  EXPECT_EQ(t.links.link.sent, "");
  EXPECT_DOUBLE_EQ(t.clock.waited, 602);
  const Screen local = t.LocalScreen();
  EXPECT_EQ(local.Row(1), "paused");
  // The end of the paused line moves to row 2, and the message's two leading line ends move on to
  // row 4.
  EXPECT_EQ(local.Row(4), "Time Has EXPIRED");
  EXPECT_EQ(local.Colour(4, 1), 28);
  EXPECT_FALSE(std::filesystem::exists(cwd.path() / "DEBUG.MUL"));
}

// After HoldOnToTheEnd the limit no longer ends the visit: the calls return normally, without
// RunToExit. The hold outlasts the limit, so the caller gets nothing while the local screen still
// shows both texts.
TEST(HeldLine, OnceTheReturnHoldsOnTheEndOfTheTimeOnlyCutsTheCallerOff) {
  TestDoor t(TestDoor::Line::Remote);
  t.door.term.SetTimeLimit(600);
  t.door.term.HoldOnToTheEnd();
  t.links.link.HoldFor(t.clock, 100000);
  t.door.term.PrintText("Farewell");
  t.door.term.Delay(18);
  t.door.term.PrintText(", and the rest");
  t.door.term.Flush();
  EXPECT_EQ(t.links.link.sent, "");
  EXPECT_EQ(t.LocalScreen().Row(1), "Farewell, and the rest");
}

TEST(HeldLine, TimeUpWithTheLineHeldShowsTheSysopTheMessageOnce) {
  ScratchDirectory cwd;
  TestDoor t(TestDoor::Line::Remote);
  t.door.term.SetTimeLimit(0);
  t.links.link.HoldFor(t.clock, 100000);
  EXPECT_TRUE(t.RunToExit([](dozey::Door& d) { d.term.PrintLine("paused", false, true); }));
  EXPECT_EQ(t.links.link.sent, "");
  const std::string local = LocalBytes(t);
  // The first and last match are the same place only if there is no second copy.
  EXPECT_EQ(local.find("Time Has EXPIRED"), local.rfind("Time Has EXPIRED")) << local;
  // With the limit already at 0 the held line is not waited for; the 2 seconds are the message's
  // own.
  EXPECT_DOUBLE_EQ(t.clock.waited, 2);
}
