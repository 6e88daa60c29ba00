#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "terminal_test_kit.h"

// The visit's clock as the terminal keeps it: the end of the caller's time, its message and
// the pause after it. Every wait for a key watches the caller's time, so no input holds a
// node past it; a sysop's idle time-out ends a wait sooner, after a warning, and a key starts
// it again.

namespace {

const std::string kTimeUp = "\r\n\r\n\x1b[0;1;5;31;40mTime Has EXPIRED\x1b[0m\r\n\r\n";
const std::string kIdleUp = "\r\n\r\n\x1b[0;1;5;31;40mIdle Time Has EXPIRED\x1b[0m\r\n\r\n";
const std::string kWarning = "Idle: the visit ends soon";

struct KeyWait {
  const char* name;
  std::function<void(dozey::Door&)> wait;
};

const KeyWait kKeyWaits[] = {
    {"menu", [](dozey::Door& d) { d.term.HotKeyPrompt(" ", "", "Yy"); }},
    {"amount", [](dozey::Door& d) { d.term.InputLine("", "AMOUNT: ", 0, "1234567890"); }},
    {"framed line", [](dozey::Door& d) { d.term.InputLine("", "Name:", 20, ""); }},
    {"recipient", [](dozey::Door& d) { d.term.InputLine("", "", 0, ""); }},
    {"announcement", [](dozey::Door& d) { d.term.TimedInputLine("", 180, 65); }},
};

// A caller who walks away, or keeps pressing a key that is refused: keys that no wait takes
// (an ESC in the announcement rings and restarts its time-out) come every 179 seconds.
TEST(KeyWaitTimes, TheTimeLimitEndsEveryWaitForAKeyAsAtAMenu) {
  for (const KeyWait& w : kKeyWaits) {
    TestDoor t(TestDoor::Line::Remote);
    t.door.term.SetTimeLimit(600);
    for (int i = 0; i < 10; ++i) {
      t.console->PauseFor(179);
      t.console->Type("\x1b");
    }
    EXPECT_TRUE(t.RunToExit(w.wait)) << w.name;
    const std::string sent = CallerBytes(t);
    EXPECT_EQ(sent.substr(sent.size() - std::min(sent.size(), kTimeUp.size())), kTimeUp)
        << w.name;
    EXPECT_DOUBLE_EQ(t.clock.waited, 602) << w.name << ": the limit, then the message's pause";
  }
}

TEST(KeyWaitTimes, WithoutAnIdleTimeOutACallerMayThinkUntilTheTimeLimit) {
  TestDoor t(TestDoor::Line::Remote);
  t.door.term.SetTimeLimit(3600);
  t.console->PauseFor(3000);
  t.console->Type("y");
  EXPECT_EQ(t.door.term.HotKeyPrompt(" ", "", "Yy"), "y");
  EXPECT_EQ(CallerBytes(t), "  \r\n");
  EXPECT_EQ(t.clock.waits, 1);
}

// Two idle minutes: after one the caller's bell rings and the sysop's status row warns, after
// two the visit ends. Each is the deadline of one wait; nothing wakes in between.
TEST(KeyWaitTimes, AnIdleCallerIsWarnedThenTheVisitEnds) {
  for (const KeyWait& w : kKeyWaits) {
    TestDoor t(TestDoor::Line::Remote);
    t.door.term.SetTimeLimit(3600);
    t.door.term.SetIdleLimit(120);
    bool first_wait_ends_at_the_warning = false;
    t.clock.after_wait = [&] {
      if (t.clock.waits != 1) return;
      first_wait_ends_at_the_warning = t.clock.waited == 60;
    };
    EXPECT_TRUE(t.RunToExit(w.wait)) << w.name;
    EXPECT_TRUE(first_wait_ends_at_the_warning) << w.name;
    const std::string sent = CallerBytes(t);
    const std::size_t bell = sent.find('\a');
    ASSERT_NE(bell, std::string::npos) << w.name;
    EXPECT_EQ(sent.substr(bell + 1), kIdleUp) << w.name;
    EXPECT_NE(LocalBytes(t).find(kWarning), std::string::npos) << w.name;
    EXPECT_DOUBLE_EQ(t.clock.waited, 122) << w.name;
    EXPECT_EQ(t.clock.waits, 3) << w.name << ": to the warning, to the end, the message's pause";
  }
}

TEST(KeyWaitTimes, AKeyAfterTheWarningTakesItBackAndStartsTheIdleTimeAgain) {
  TestDoor t(TestDoor::Line::Remote);
  t.door.term.SetTimeLimit(3600);
  t.door.term.SetIdleLimit(300);
  t.console->PauseFor(250);
  t.console->Type("x");  // refused by the menu, but the caller is there
  t.console->PauseFor(200);
  t.console->Type("y");
  EXPECT_EQ(t.door.term.HotKeyPrompt(" ", "", "Yy"), "y");
  EXPECT_EQ(CallerBytes(t), " \a \r\n") << "one bell, nothing else on the caller's screen";
  EXPECT_NE(LocalBytes(t).find(kWarning), std::string::npos);
  EXPECT_EQ(t.LocalScreen().Text(25, 56, 25), std::string(25, ' ')) << "the warning is gone";
  EXPECT_DOUBLE_EQ(t.clock.waited, 450) << "past the first warning's moment, not the next";
}

TEST(KeyWaitTimes, TheNearerOfTheTimeLimitAndTheIdleTimeOutEndsTheWait) {
  TestDoor t(TestDoor::Line::Remote);
  t.door.term.SetTimeLimit(100);
  t.door.term.SetIdleLimit(300);
  EXPECT_TRUE(t.RunToExit([](dozey::Door& d) { d.term.HotKeyPrompt(" ", "", "Yy"); }));
  EXPECT_EQ(CallerBytes(t), " " + kTimeUp);
  EXPECT_EQ(LocalBytes(t).find(kWarning), std::string::npos);
}

}  // namespace

TEST(TimeLimit, ExpiryShowsTheMessageWaitsTwoSecondsAndBlanksTheStatusRow) {
  struct Case {
    bool ansi;
    std::string message;
  };
  const Case cases[] = {{true, kTimeUp}, {false, "\r\n\r\nTime Has EXPIRED\r\n\r\n"}};
  for (const Case& c : cases) {
    TestDoor t(TestDoor::Line::Remote);
    t.door.term.AnsiEnabled = c.ansi;
    t.door.term.ShowCallerLine("ann lee", "Dragon", " on port 1 at 2400");
    t.door.term.SetTimeLimit(60);
    t.console->PauseFor(120);
    t.console->Type("y");
    EXPECT_TRUE(t.RunToExit([](dozey::Door& d) { d.term.HotKeyPrompt(" ", "", "Yy"); }));
    EXPECT_EQ(t.links.link.sent, " " + c.message);
    EXPECT_NEAR(t.clock.MonotonicSeconds(), 1062, 0.5) << "expired at 60, then 2 seconds";
    const Screen local = t.LocalScreen();
    EXPECT_EQ(local.Row(25), "");
    EXPECT_EQ(local.Row(3), "Time Has EXPIRED");
    EXPECT_EQ(local.Colour(3, 1), c.ansi ? 28 : 7);
  }
}

TEST(TimeLimit, ZeroSecondsEndsAtTheFirstLineOrMenu) {
  {
    TestDoor t(TestDoor::Line::Remote);
    t.door.term.SetTimeLimit(0);
    EXPECT_TRUE(t.RunToExit([](dozey::Door& d) { d.term.PrintLine("Hi", false, true); }));
    EXPECT_EQ(t.links.link.sent, "Hi\r\n" + kTimeUp);
  }
  {
    TestDoor t(TestDoor::Line::Remote);
    t.door.term.SetTimeLimit(0);
    t.console->Type("y");
    EXPECT_TRUE(t.RunToExit([](dozey::Door& d) { d.term.HotKeyPrompt(" ", "", "Yy"); }))
        << "the time is looked at even with a key waiting";
    EXPECT_EQ(t.links.link.sent, " " + kTimeUp);
  }
}

TEST(TimeLimit, AVisitAcrossMidnightIsTimedByItsLength) {
  TestDoor t;
  t.clock = FakeClock("12-22-2026", 86390);
  t.door.term.SetTimeLimit(60);
  t.console->PauseFor(30);
  t.console->Type("a");
  t.console->PauseFor(40);
  t.console->Type("b");
  EXPECT_EQ(t.door.term.HotKeyPrompt(" ", "", "ab"), "a");
  EXPECT_EQ(t.clock.DateText(), "12-23-2026");
  EXPECT_TRUE(t.RunToExit([](dozey::Door& d) { d.term.HotKeyPrompt(" ", "", "ab"); }));
  EXPECT_NE(t.LocalScreen().Dump().find("Time Has EXPIRED"), std::string::npos);
}

TEST(TimeLimit, TheSecondsAfterTheMessageDrainTheKeys) {
  TestDoor t(TestDoor::Line::Remote);
  t.door.term.SetTimeLimit(0);
  t.console->Type("abc");
  t.links.link.Receive("xy");
  const double start = t.clock.MonotonicSeconds();
  EXPECT_TRUE(t.RunToExit([](dozey::Door& d) { d.term.PrintLine("Hi", false, true); }));
  EXPECT_NEAR(t.clock.MonotonicSeconds() - start, 2, 0.5);
  EXPECT_EQ(t.console->ReadKey(), "");
  EXPECT_FALSE(t.links.link.Waiting());
  EXPECT_EQ(CallerBytes(t), "Hi\r\n" + kTimeUp) << "drained keys are not echoed";
}
