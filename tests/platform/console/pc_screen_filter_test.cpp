/*
 * Checks the filter that turns PC screen bytes into what a terminal is sent. It translates
 * characters for UTF-8 terminals, adds a cursor home after a clear, and keeps state between calls,
 * which AtFreshLine reports on.
 */
#include "platform/console/pc_screen_filter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PcScreenFilter, Utf8TerminalGetsCharactersAndAsciiUnchanged) {
  dozey::PcScreenFilter filter(true);
  EXPECT_EQ(filter.Filter("\x1b[0;32;40m" "\xab" "x\xdb\x7f"), "\x1b[0;32;40m½x█\x7f");
}

TEST(PcScreenFilter, OtherTerminalsGetTheBytes) {
  dozey::PcScreenFilter filter(false);
  EXPECT_EQ(filter.Filter("\xab\xb0\xc4"), "\xab\xb0\xc4");
}

TEST(PcScreenFilter, ClearScreenIsFollowedByCursorHome) {
  dozey::PcScreenFilter filter(false);
  EXPECT_EQ(filter.Filter("a\x1b[2Jb"), "a\x1b[2J\x1b[Hb");
  // The second ESC drops the first and starts a sequence of its own, so the clear is still seen.
  EXPECT_EQ(filter.Filter("\x1b\x1b[2J"), "\x1b\x1b[2J\x1b[H");
  EXPECT_EQ(filter.Filter("\x1b[2K\x1b[J"), "\x1b[2K\x1b[J");
}

TEST(PcScreenFilter, ClearScreenSplitAcrossWritesStillHomes) {
  dozey::PcScreenFilter filter(true);
  EXPECT_EQ(filter.Filter("x\x1b["), "x\x1b[");
  EXPECT_EQ(filter.Filter("2"), "2");
  // The home is added only when the J completes the clear begun two calls earlier; the K below
  // completes another sequence and adds nothing.
  EXPECT_EQ(filter.Filter("J\xab"), "J\x1b[H½");
  EXPECT_EQ(filter.Filter("\x1b[2"), "\x1b[2");
  EXPECT_EQ(filter.Filter("K"), "K");
}

TEST(PcScreenFilter, OtherSequencesPassAsTheyAre) {
  dozey::PcScreenFilter filter(false);
  const std::string sequences = "\x1b]0;title\a\x1b[M\x1b" "7\x1b[25;1Hx\x1b" "8\x1b[K\x1bPq\x1b\\";
  EXPECT_EQ(filter.Filter(sequences), sequences);
  EXPECT_EQ(filter.Filter("\x1b]0;t\x1b[2J"), "\x1b]0;t\x1b[2J\x1b[H") << "an ESC ends a string";
}

// What the sysop's shell prompt needs at the end: a fresh line, told by the bytes.
TEST(PcScreenFilter, FollowsWhetherTheCursorStandsAtAFreshLine) {
  struct Case {
    std::string shown;
    bool fresh;
  };
  // A bare "\n" is not enough, since it need not return to the first column. Colours, a bell and a
  // title leave the cursor alone, and a save and restore around the status row brings it back to
  // the fresh line.
  for (const Case& c : {Case{"", true}, Case{"text", false}, Case{"text\r\n", true},
                        Case{"text\n", false}, Case{"x\x1b[2J", true}, Case{"x\x0c", true},
                        Case{"\r\n\x1b[0;1;33m\a", true}, Case{"\r\n\x1b[5;1H", false},
                        Case{"x\x1b[5;1H\r\n", true}, Case{"\r\n\x1b[A", false},
                        Case{"\r\n\x1b" "7\x1b[25;1Hstatus\x1b" "8", true},
                        Case{"\r\n\x1b]0;title\a", true}}) {
    dozey::PcScreenFilter filter(false);
    filter.Filter(c.shown);
    EXPECT_EQ(filter.AtFreshLine(), c.fresh) << testing::PrintToString(c.shown);
  }
}

}  // namespace
