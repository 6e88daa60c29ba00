/*
 * Compares, byte for byte, what printing, colours, cursor moves and clears send to the caller and
 * to the sysop's console. These feed both ends in the same order, while WriteLocal and
 * ShowCallerLine reach the console alone. AnsiEnabled decides whether colours are sent and how a
 * screen is cleared. The table-driven tests make a fresh TestDoor for each case, so no earlier
 * bytes are left in the comparison.
 */
#include <gtest/gtest.h>

#include "terminal/terminal.h"
#include "terminal_test_kit.h"

// The bytes the output operations make are the behaviour: both ends get the same stream,
// except the bell, which only the caller hears.

namespace {

struct ColourCase {
  int fg;
  int bg;
  const char* bytes;
};

// A foreground is a base of 0 to 7, plus 8 for bright and 16 for blink: 28 is 16 + 8 + 4 and sends
// 1;5;31. The base counts blue as 1 and red as 4, where ANSI has 34 for blue and 31 for red, so it
// cannot just be added to 30. 7 on 0, 0 on 0 and 0 on 7 have short sequences of their own.
const ColourCase kColourCases[] = {
    {2, 0, "\x1b[0;32;40m"},       {10, 0, "\x1b[0;1;32;40m"},   {7, 0, "\x1b[0m"},
    {20, 0, "\x1b[0;5;31;40m"},    {15, 1, "\x1b[0;1;37;44m"},   {0, 0, "\x1b[0;8m"},
    {0, 7, "\x1b[0;7m"},           {7, 1, "\x1b[0;37;44m"},      {28, 0, "\x1b[0;1;5;31;40m"},
    {1, 0, "\x1b[0;34;40m"},       {3, 0, "\x1b[0;36;40m"},      {4, 0, "\x1b[0;31;40m"},
    {5, 0, "\x1b[0;35;40m"},       {6, 0, "\x1b[0;33;40m"},      {14, 4, "\x1b[0;1;33;41m"},
    {8, 0, "\x1b[0;1;30;40m"},     {15, 0, "\x1b[0;1;37;40m"},
    {31, 7, "\x1b[0;1;5;37;47m"},  {11, 6, "\x1b[0;1;36;43m"},   {13, 2, "\x1b[0;1;35;42m"},
    // The three special pairs are told apart before blink and bright are taken off.
    {16, 0, "\x1b[0;5;30;40m"},    {23, 0, "\x1b[0;5;37;40m"},   {16, 7, "\x1b[0;5;30;47m"},
    // Outside the palette nothing is sent, and nothing is looked up out of range.
    {32, 0, ""}, {2, 8, ""}, {-1, 0, ""}, {2, -1, ""},
};

}  // namespace

TEST(SetColor, SendsTheWholeSequenceToBothEnds) {
  for (const ColourCase& c : kColourCases) {
    TestDoor t(TestDoor::Line::Remote);
    t.door.term.SetColor(c.fg, c.bg);
    EXPECT_EQ(CallerBytes(t), c.bytes) << c.fg << " on " << c.bg;
    EXPECT_EQ(LocalBytes(t), c.bytes) << c.fg << " on " << c.bg;
  }
}

TEST(SetColor, WithoutAnsiNothingIsSent) {
  TestDoor t(TestDoor::Line::Remote);
  t.door.term.AnsiEnabled = false;
  t.door.term.SetColor(14, 1);
  // Even 7 on 0, a plain reset with ANSI, sends nothing.
  t.door.term.SetColor(7, 0);
  EXPECT_EQ(CallerBytes(t), "");
  EXPECT_EQ(LocalBytes(t), "");
}

TEST(SetColor, TheSameColourTwiceIsSentTwice) {
  TestDoor t(TestDoor::Line::Remote);
  t.door.term.SetColor(2, 0);
  t.door.term.SetColor(2, 0);
  EXPECT_EQ(CallerBytes(t), "\x1b[0;32;40m\x1b[0;32;40m");
}

TEST(PrintText, ColourCodesBecomeColoursWithAnsi) {
  struct Case {
    const char* text;
    const char* bytes;
  };
  // The character after a control-C picks from a table apart from SetColor's numbers: code 2 gives
  // 1;33;40, while SetColor(2, 0) gives 32;40. In "\x03\x03" "z" the second control-C is used up
  // as the code and z is text.
  const Case cases[] = {
      {"A\x03" "2B\x03" "0C", "A\x1b[0;1;33;40mB\x1b[0mC"},
      {"\x03" "6Time\x03" "9!", "\x1b[0;1;5;31;40mTime\x1b[0;1;32;40m!"},
      {"abc\x03", "abc"},                              // a lone control-C at the end
      {"\x03", ""},
      {"x\x03" "ay", "x\x1b[0my"},                     // outside the table: grey on black
      {"\x03\x03" "z", "\x1b[0mz"},                    // a control-C as the code character
      {"\x03\xff" "z", "\x1b[0mz"},
      {"\x03" ":q", "\x1b[0;35;40mq"},                 // ':' counts as 3
      {"`2Grey `0Knight", "`2Grey `0Knight"},          // the host's codes pass unchanged
      {"", ""},
  };
  for (const Case& c : cases) {
    TestDoor t(TestDoor::Line::Remote);
    t.door.term.PrintText(c.text);
    EXPECT_EQ(CallerBytes(t), c.bytes) << c.text;
    EXPECT_EQ(LocalBytes(t), c.bytes) << c.text;
  }
}

TEST(PrintText, WithoutAnsiTheCodesAreRemoved) {
  TestDoor t(TestDoor::Line::Remote);
  t.door.term.AnsiEnabled = false;
  // Each code goes with its control-C, even x, which is outside the table; the last control-C has
  // nothing after it and goes alone.
  t.door.term.PrintText("A\x03" "2B\x03" "0C\x03" "xD\x03");
  EXPECT_EQ(CallerBytes(t), "ABCD");
  EXPECT_EQ(LocalBytes(t), "ABCD");
}

TEST(PrintText, AColourCodeSendsTheTablesColour) {
  TestDoor t(TestDoor::Line::Remote);
  t.door.term.PrintText("\x03" "4\x03" "0");
  EXPECT_EQ(CallerBytes(t), "\x1b[0;1;37;44m\x1b[0m");
}

TEST(Output, LineEndsClearsAndErasures) {
  struct Case {
    const char* name;
    void (*run)(dozey::Terminal&);
    const char* bytes;
  };
  const Case cases[] = {
      {"ClearScreen", [](dozey::Terminal& t) { t.ClearScreen(); }, "\x1b[2J"},
      {"Locate", [](dozey::Terminal& t) { t.Locate(5, 30); }, "\x1b[5;30H"},
      {"PrintLine", [](dozey::Terminal& t) { t.PrintLine("Hi", false, true); }, "Hi\r\n"},
      {"PrintLine empty", [](dozey::Terminal& t) { t.PrintLine("", false, true); }, "\r\n"},
      {"PrintLine bare", [](dozey::Terminal& t) { t.PrintLine("Hi", false, false); }, "Hi"},
  };
  for (const Case& c : cases) {
    TestDoor t(TestDoor::Line::Remote);
    c.run(t.door.term);
    EXPECT_EQ(CallerBytes(t), c.bytes) << c.name;
    EXPECT_EQ(LocalBytes(t), c.bytes) << c.name;
  }
}

TEST(Output, WithoutAnsiTheClearIsAFormFeedAndLocateStillGoes) {
  TestDoor t(TestDoor::Line::Remote);
  t.door.term.AnsiEnabled = false;
  t.door.term.ClearScreen();
  // Locate does not depend on AnsiEnabled: its escape sequence goes out either way.
  t.door.term.Locate(25, 1);
  EXPECT_EQ(CallerBytes(t), "\x0c\x1b[25;1H");
  EXPECT_EQ(LocalBytes(t), "\x0c\x1b[25;1H");
}

TEST(Output, TheBellRingsForTheCallerOnly) {
  TestDoor t(TestDoor::Line::Remote);
  // The second argument asks for the bell and the third for the line end; the bell goes out after
  // the line end.
  t.door.term.PrintLine("Hi", true, true);
  t.door.term.PrintLine("", true, false);
  EXPECT_EQ(CallerBytes(t), "Hi\r\n\a\a");
  EXPECT_EQ(LocalBytes(t), "Hi\r\n");
}

TEST(Output, LocalWritesReachTheSysopAlone) {
  TestDoor t(TestDoor::Line::Remote);
  t.door.term.WriteLocal("sysop");
  t.door.term.WriteLocalLine("'s");
  EXPECT_EQ(CallerBytes(t), "");
  EXPECT_EQ(LocalBytes(t), "sysop's\r\n");
}

TEST(Output, LocalModeSendsNothingToTheLine) {
  TestDoor t;
  dozey::Terminal& term = t.door.term;
  term.SetColor(2, 0);
  term.PrintText("hi\x03" "0");
  term.Locate(3, 4);
  // The bell is for the caller, so here the console gets just the CR LF.
  term.PrintLine("", true, true);
  term.ClearScreen();
  EXPECT_TRUE(t.links.requests.empty());
  EXPECT_EQ(CallerBytes(t), "");
  EXPECT_EQ(LocalBytes(t), "\x1b[0;32;40mhi\x1b[0m\x1b[3;4H\r\n\x1b[2J");
}

TEST(Output, OperatorLinesLeaveTheMirroredCursorAndColour) {
  TestDoor t(TestDoor::Line::Remote);
  dozey::Terminal& term = t.door.term;
  term.Locate(10, 5);
  term.SetColor(2, 0);
  term.PrintText("ab");
  // Row 25 is written in colour 11 between two pieces of mirrored text. Cursor and colour must
  // then go back to column 7 of row 10 and colour 2, or cd would land elsewhere on the sysop's
  // screen.
  term.ShowCallerLine("ann lee", "Dragon", " on port 1 at 2400");
  term.PrintText("cd");
  term.Flush();
  const Screen local = t.LocalScreen();
  EXPECT_EQ(local.Row(10), "    abcd");
  EXPECT_EQ(local.Colour(10, 7), 2);
  EXPECT_EQ(local.Row(25), "ann lee (Dragon) on port 1 at 2400");
  EXPECT_EQ(local.Colour(25, 1), 11);
  EXPECT_EQ(t.CallerScreen().Row(25), "");
  EXPECT_EQ(t.CallerScreen().Row(10), "    abcd");
}
