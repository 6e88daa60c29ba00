#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "terminal_test_kit.h"

// Every wait for a key watches the caller's time, so no input holds a node past it; a sysop's
// idle time-out ends a wait sooner, after a warning, and a key starts it again.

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
