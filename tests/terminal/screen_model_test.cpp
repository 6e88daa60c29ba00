/*
 * Feeds byte strings straight into a Screen and reads back cells, colours and the cursor, with no
 * terminal involved. Rows and columns count from 1, and parsing state lasts from one Feed to the
 * next.
 */
#include <gtest/gtest.h>

#include "support/screen.h"

// The screen model every screen test leans on: PC colours, the ANSI-BBS clear, code page 437.

TEST(ScreenModel, ColoursComeBackInPcOrder) {
  struct Case {
    const char* sequence;
    int fg;
    int bg;
  };
  // The model turns ANSI numbers back into PC ones: 31 is red, PC 4. Bright adds 8 and blink 16,
  // so "1;5;31" gives 28; 91 is bright red by itself, 12.
  const Case cases[] = {
      {"\x1b[0m", 7, 0},          {"\x1b[0;32;40m", 2, 0},     {"\x1b[0;1;32;40m", 10, 0},
      {"\x1b[0;31;40m", 4, 0},    {"\x1b[0;34;40m", 1, 0},     {"\x1b[0;33;40m", 6, 0},
      {"\x1b[0;36;40m", 3, 0},    {"\x1b[0;1;37;44m", 15, 1},  {"\x1b[0;5;31;40m", 20, 0},
      {"\x1b[0;1;5;31;40m", 28, 0}, {"\x1b[0;37;46m", 7, 3},   {"\x1b[0;7m", 0, 7},
      {"\x1b[0;8m", 0, 0},        {"\x1b[0;91m", 12, 0},
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.Feed(std::string(c.sequence) + "X");
    // The + 1 skips the ESC, so a failure message does not recolour the terminal it is printed on.
    EXPECT_EQ(screen.Colour(1, 1), c.fg) << c.sequence + 1;
    EXPECT_EQ(screen.Background(1, 1), c.bg) << c.sequence + 1;
    EXPECT_EQ(screen.Row(1), "X") << "the character shows whatever its colour";
  }
}

TEST(ScreenModel, UntouchedCellsAreGreyOnBlack) {
  Screen screen;
  EXPECT_EQ(screen.Colour(25, 80), 7);
  EXPECT_EQ(screen.Background(25, 80), 0);
  EXPECT_EQ(screen.Cell(25, 80), " ");
}

TEST(ScreenModel, AClearHomesTheCursorEvenWhenSplitBetweenFeeds) {
  Screen screen;
  // The clear is cut after the bracket and again after the "2", so no single feed holds a whole
  // sequence.
  screen.Feed("\x1b[10;20Hab\x1b[");
  screen.Feed("2");
  screen.Feed("Jx");
  EXPECT_EQ(screen.Row(10), "");
  EXPECT_EQ(screen.Row(1), "x");
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), 2);
}

TEST(ScreenModel, HighBytesAreCodePage437) {
  Screen screen;
  // In 8-bit control sets \x9b starts an escape sequence; here it must show as a cent sign. Twelve
  // bytes leave the cursor in column 13.
  screen.Feed("\xab \x9b \xc9\xcd\xbb \x80\x9f\xff!");
  EXPECT_EQ(screen.Row(1), "½ ¢ ╔═╗ Çƒ\u00a0!");
  EXPECT_EQ(screen.Cell(1, 1), "½");
  EXPECT_EQ(screen.Text(1, 5, 3), "╔═╗");
  EXPECT_EQ(screen.CursorColumn(), 13) << "one column per byte, none taken for a control";
}

TEST(ScreenModel, CursorSaveAndRestoreAndPositions) {
  Screen screen;
  // ESC 7 saves the cursor in column 34 after "here" and ESC 8 brings it back, so the "!" joins
  // the word.
  screen.Feed("\x1b[5;30Hhere\x1b" "7\x1b[25;1Hstatus\x1b" "8!");
  EXPECT_EQ(screen.Text(5, 30, 5), "here!");
  EXPECT_EQ(screen.Row(25), "status");
  EXPECT_EQ(screen.CursorRow(), 5);
  EXPECT_EQ(screen.CursorColumn(), 35);
  EXPECT_NE(screen.Dump().find("25|status\n"), std::string::npos);
}
