/*
 * Types keys into a fake console, runs one timed line to its end, then compares the returned text
 * with the bytes each end was sent. The keys and pauses have to be queued before the call, because
 * it returns only on CR or on the time-out. The two ends are compared separately where they
 * differ, as with the bell.
 */
#include <gtest/gtest.h>

#include <string>

#include "terminal_test_kit.h"

// The announcement line: no allowed set, no frame, a bell for every refused key, and a
// time-out that every handled key starts again.

TEST(TimedInputLine, TakesALineWithoutPrintingAPrompt) {
  TestDoor t(TestDoor::Line::Remote);
  t.console->Type("Hi \xab!\r");
  EXPECT_EQ(t.door.term.TimedInputLine("", 180, 65), "Hi \xab!");
  EXPECT_EQ(CallerBytes(t), "Hi \xab!\r");
  EXPECT_EQ(LocalBytes(t), "Hi \xab!\r");
}

// The echo already sent stays on the caller's screen; only the returned text is empty.
TEST(TimedInputLine, ATimeOutReturnsNothingAndDropsTheTypedPart) {
  TestDoor t(TestDoor::Line::Remote);
  t.console->Type("abc");
  t.console->PauseFor(180);
  t.console->Type("\r");
  const double start = t.clock.MonotonicSeconds();
  EXPECT_EQ(t.door.term.TimedInputLine("", 180, 65), "");
  EXPECT_NEAR(t.clock.MonotonicSeconds() - start, 180, 0.5);
  EXPECT_EQ(CallerBytes(t), "abc");
}

// Six keys 179 seconds apart take 1074 seconds, far past the 180 allowed, so the line survives
// only if the refused ESC and the BS on an empty line restart the time-out too.
TEST(TimedInputLine, EveryHandledKeyStartsTheTimeOutAgain) {
  TestDoor t(TestDoor::Line::Remote);
  for (const char* key : {"a", "\x1b", "\b", "\b", "b", "\r"}) {
    t.console->PauseFor(179);
    t.console->Type(key);
  }
  EXPECT_EQ(t.door.term.TimedInputLine("", 180, 65), "b");
  EXPECT_EQ(CallerBytes(t), "a\a\b \bb\r") << "ESC rings, the second BS finds the line empty";
}

TEST(TimedInputLine, RefusedKeysRingTheCallersBell) {
  // The lengths are given because a plain literal would end at its leading NUL.
  const std::string refused[] = {
      "\x1b", "\t", "\x03", std::string("\0;", 2), std::string("\0H", 2),
      // Control bytes would break the line where it is stored; only BS and CR are keys.
      "\n", "\x0c", std::string(1, '\0'), "\x7f", "\x01", "\x07", "\x0b", "\x1a", "\x1f",
  };
  for (const std::string& key : refused) {
    TestDoor t(TestDoor::Line::Remote);
    t.console->TypeKey(key);
    t.console->Type("\r");
    EXPECT_EQ(t.door.term.TimedInputLine("", 180, 65), "") << static_cast<int>(key[0]);
    EXPECT_EQ(CallerBytes(t), "\a\r") << static_cast<int>(key[0]);
    EXPECT_EQ(LocalBytes(t), "\r") << static_cast<int>(key[0]);
  }
}

// These 128 characters would not fit in 65, hence the maximum of 0.
TEST(TimedInputLine, TheCodePagesUpperHalfIsTaken) {
  std::string upper;
  for (int c = 128; c <= 255; ++c) upper += static_cast<char>(c);
  TestDoor t;
  t.console->Type(upper + "\r");
  EXPECT_EQ(t.door.term.TimedInputLine("", 180, 0), upper);
}

// The 66th w rings and is dropped. BS then removes the 65th, which leaves 64 and room for the
// exclamation mark.
TEST(TimedInputLine, TheCharacterPastTheMaximumRings) {
  TestDoor t(TestDoor::Line::Remote);
  t.console->Type(std::string(66, 'w') + "\b!\r");
  EXPECT_EQ(t.door.term.TimedInputLine("", 180, 65), std::string(64, 'w') + "!");
  EXPECT_EQ(CallerBytes(t), std::string(65, 'w') + "\a\b \b!\r");
}

TEST(TimedInputLine, MaximumZeroMeans1024) {
  TestDoor t(TestDoor::Line::Remote);
  t.console->Type(std::string(1025, 'z') + "\r");
  EXPECT_EQ(t.door.term.TimedInputLine("", 180, 0), std::string(1024, 'z'));
  EXPECT_EQ(CallerBytes(t), std::string(1024, 'z') + "\a\r");
}

// The mask changes only the echo, not the returned text, and CR is echoed as CR LF instead of a
// bare CR.
TEST(TimedInputLine, AMaskEchoesLikeLineInput) {
  TestDoor t(TestDoor::Line::Remote);
  t.console->Type("ab\r");
  EXPECT_EQ(t.door.term.TimedInputLine("#", 180, 65), "ab");
  EXPECT_EQ(CallerBytes(t), "##\r\n");
}
