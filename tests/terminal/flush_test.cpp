/*
 * Draws 24 coloured rows, checks that nothing has left yet, then lets a key prompt wait and counts
 * the writes at each end.
 */
#include <gtest/gtest.h>

#include <string>

#include "terminal_test_kit.h"

// A screen leaves in one write per end, at the wait that follows it.

TEST(Flush, AWholeScreenGoesOutInOneWritePerEnd) {
  TestDoor t(TestDoor::Line::Remote);
  dozey::Terminal& term = t.door.term;
  // The pause keeps the key from being ready at once, so the prompt really has to wait, and that
  // wait is what flushes.
  t.console->PauseFor(1);
  t.console->Type("k");
  term.ClearScreen();
  for (int row = 1; row <= 24; ++row) {
    term.Locate(row, row);
    term.SetColor(row % 16, 0);
    term.PrintText("row " + std::to_string(row) + "\x03" "9!");
  }
  term.PrintLine("", false, false);
  EXPECT_EQ(t.links.link.sends, 0) << "nothing leaves before the wait";
  EXPECT_EQ(t.console->writes, 0);

  EXPECT_EQ(term.HotKeyPrompt(" ", "", ""), "k");
  EXPECT_EQ(t.links.link.sends, 1);
  EXPECT_EQ(t.console->writes, 1);

  const Screen caller = t.CallerScreen();
  EXPECT_EQ(caller.Row(1), "row 1!");
  EXPECT_EQ(caller.Text(24, 24, 7), "row 24!");
  EXPECT_EQ(caller.Colour(2, 2), 2);
  EXPECT_EQ(caller.Colour(10, 10), 10);
  // "row 10" fills columns 10 to 15 in colour 10, so the "!" after the colour code stands in
  // column 16.
  EXPECT_EQ(caller.Colour(10, 16), 10) << "the ! is light green";
  // Only the front of the console output is compared, so local-only output may follow the mirrored
  // bytes.
  EXPECT_EQ(t.console->output.substr(0, t.links.link.sent.size()), t.links.link.sent);
}
