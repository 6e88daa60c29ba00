/*
 * Drives the clock, console and line by hand with no terminal on top, so a failure here points at
 * the test support and not at the door. Console and test share one clock, so advancing it is what
 * releases a paused key. The link tests fix how sends are counted, cut short and refused.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/fakes.h"

// The fakes the terminal tests stand on: a clock that moves only when waited on, keys that
// come when their time has come, a line that can hang up half-way through a send.

TEST(FakeClock, WaitingMovesBothClocksAndMidnightRollsTheDate) {
  // Half a second before midnight: 86399.5 + 1.0 wraps to 0.5 on the next day, while the monotonic
  // clock just grows by 1. TimeText drops the fraction.
  FakeClock clock("12-31-2026", 86399.5);
  const double start = clock.MonotonicSeconds();
  EXPECT_EQ(clock.TimeText(), "23:59:59");
  clock.Wait({}, 1.0);
  EXPECT_EQ(clock.DateText(), "01-01-2027");
  EXPECT_EQ(clock.TimeText(), "00:00:00");
  EXPECT_DOUBLE_EQ(clock.SecondsSinceMidnight(), 0.5);
  EXPECT_DOUBLE_EQ(clock.MonotonicSeconds(), start + 1.0);
  // 2028 is a leap year, so a full day after 28 February is the 29th.
  clock.SetDate("02-28-2028");
  clock.Advance(86400);
  EXPECT_EQ(clock.DateText(), "02-29-2028");
}

TEST(FakeClock, GivesUpInsteadOfWaitingForEver) {
  FakeClock clock;
  clock.give_up_after = 10;
  // Six seconds stay under the limit of 10; six more would make 12, so the second wait throws.
  clock.Wait({}, 6);
  EXPECT_THROW(clock.Wait({}, 6), std::runtime_error);
}

TEST(FakeConsole, KeysComeWhenTheirTimeHasCome) {
  FakeClock clock;
  FakeConsole console(clock);
  console.Type("a");
  console.PauseFor(5);
  console.TypeKey(std::string("\0H", 2));
  EXPECT_EQ(console.ReadKey(), "a");
  EXPECT_EQ(console.ReadKey(), "");
  clock.Advance(5);
  EXPECT_EQ(console.ReadKey(), std::string("\0H", 2));
  EXPECT_EQ(console.ReadKey(), "");
}

TEST(FakeLink, TheCarrierGoesAfterTheBytesItWasToldToTake) {
  FakeLinkOpener opener;
  opener.link.drop_carrier_after_sent = 3;
  auto line = opener.Open(dozey::LinkRequest{1, 2400, true});
  EXPECT_EQ(line->Send("ab").taken, 2u);
  EXPECT_FALSE(line->CarrierLost());
  // Two of the three bytes are used up, so only the "c" is taken and the carrier drops with it.
  EXPECT_EQ(line->Send("cdef").taken, 1u);
  EXPECT_TRUE(line->CarrierLost());
  EXPECT_EQ(line->Send("g").outcome, dozey::SendOutcome::Refused);
  EXPECT_EQ(opener.link.sent, "abc");
  // The refused "g" does not count as a send.
  EXPECT_EQ(opener.link.sends, 2);
  ASSERT_EQ(opener.requests.size(), 1u);
  EXPECT_EQ(opener.requests[0].speed, 2400);
}

TEST(FakeLink, ReceivedBytesComeInOrderUntilPurged) {
  FakeLink link;
  link.Receive("\xff" "b");
  // A high byte must read as 255, not sign-extended to the -1 that means nothing is there.
  EXPECT_EQ(link.ReadByte(), 255);
  link.Purge();
  EXPECT_EQ(link.ReadByte(), -1);
  link.refuse_sends = true;
  EXPECT_EQ(link.Send("x").outcome, dozey::SendOutcome::Refused);
  EXPECT_EQ(link.sends, 0);
}
