/*
 * Drives CallerSender through gathering, sending and refusal against a fake link. Gather keeps
 * bytes and returns how many it took; SendGathered sends them together and asks the SendPatience
 * callbacks whether to go on, wait or give up.
 */
#include <gtest/gtest.h>

#include "support/fakes.h"
#include "terminal/caller_sender.h"

using namespace dozey;

namespace {

// A patience that counts what the loop asked of it.
struct CountingPatience {
  int looks = 0;
  int waits = 0;
  int give_ups = 0;
  bool room_comes = true;

  SendPatience Patience() {
    // Each callback holds this, so the CountingPatience must outlive what it returns. The bound of
    // 1000 looks stops a send loop that would otherwise run on.
    return {.go_on = [this] { return ++looks < 1000; },
            .wait_for_room = [this] { return ++waits, room_comes; },
            .give_up = [this] { ++give_ups; }};
  }
};

}  // namespace

TEST(CallerSender, SendsWhatIsGatheredInOneSendAndThenHoldsNothing) {
  FakeLink link;
  CallerSender sender;
  EXPECT_EQ(sender.Gather("WELCOME "), 8u);
  sender.Gather("HOME");
  CountingPatience patience;
  sender.SendGathered(link, patience.Patience());
  EXPECT_EQ(link.sent, "WELCOME HOME");
  EXPECT_EQ(link.sends, 1);
  sender.SendGathered(link, patience.Patience());
  EXPECT_EQ(link.sends, 1);
}

TEST(CallerSender, GivesUpOnceAfterAHundredRefusalsRunning) {
  FakeLink link;
  link.refuse_sends = true;
  CallerSender sender;
  sender.Gather("LOST");
  CountingPatience patience;
  sender.SendGathered(link, patience.Patience());
  EXPECT_EQ(patience.give_ups, 1);
  EXPECT_EQ(patience.looks, 100);
  // The line takes bytes again, yet LOST stays unsent: what was given up is not tried again.
  link.refuse_sends = false;
  sender.SendGathered(link, patience.Patience());
  EXPECT_EQ(link.sent, "");
}

TEST(CallerSender, AHeldLineIsWaitedForUntilThePatienceEnds) {
  FakeClock clock;
  FakeLink link;
  link.HoldFor(clock, 10);
  CallerSender sender;
  sender.Gather("PAUSED");
  CountingPatience patience;
  // No room comes, so the one failed wait ends the send without counting as giving up.
  patience.room_comes = false;
  sender.SendGathered(link, patience.Patience());
  EXPECT_EQ(patience.waits, 1);
  EXPECT_EQ(patience.give_ups, 0);
  EXPECT_EQ(link.sent, "");
}

TEST(CallerSender, ACallerCutOffGetsNothingMore) {
  FakeLink link;
  CallerSender sender;
  sender.Gather("BEFORE");
  // CutOff also keeps back BEFORE, which was gathered ahead of it.
  sender.CutOff();
  EXPECT_EQ(sender.Gather("AFTER"), 0u);
  CountingPatience patience;
  sender.SendGathered(link, patience.Patience());
  EXPECT_EQ(link.sent, "");
}

