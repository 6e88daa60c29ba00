/*
 * Checks how the sysop's 80-column status row is shared out: 43 columns for the caller, 12 for the
 * minutes and 25 for the idle warning. The setters may leave parts blank, but the pieces joined in
 * order still fill the row.
 */
#include "terminal/status_row.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(const dozey::StatusRow& row) {
  std::string text;
  for (const auto& piece : row.Pieces()) text += piece.text;
  return text;
}

TEST(StatusRow, NameAndAliasGiveWayToTheMinutesAndTheIdleWarning) {
  struct Case {
    const char* name;
    const char* alias;
    const char* line;
    const char* caller_columns;  // 1 to 43
  };
  // The caller's text stops at 42 columns, so a blank stays before the minutes. With " on port 1
  // at 19200" (19) and the " ()" around the alias (3), 20 are left: two long names get 10 each,
  // while "ann lee" uses 7 and leaves 13 for the alias.
  for (const Case& c : {
           Case{"ann lee", "Dragon", " on port 1 at 2400", "ann lee (Dragon) on port 1 at 2400"},
           Case{"ann featherstonehaugh-smythe", "Grey Knight of the Western Marches",
                " on port 1 at 19200", "ann feathe (Grey Knigh) on port 1 at 19200"},
           Case{"ann lee", "Grey Knight of the Western Marches", " on port 1 at 19200",
                "ann lee (Grey Knight o) on port 1 at 19200"},
           Case{"ann lee", "", " on port 1 at 115200", "ann lee () on port 1 at 115200"},
           Case{"ann", "Bo", " on port 123456789012345678901234567890 at 2400",
                "ann (Bo) on port 1234567890123456789012345"},
       }) {
    SCOPED_TRACE(c.name + std::string(" / ") + c.alias);
    dozey::StatusRow row;
    row.SetCaller(c.name, c.alias, c.line);
    row.SetMinutes(999);
    row.SetIdleWarning(true);
    const std::string text = Text(row);
    ASSERT_EQ(text.size(), 80u);
    // Measuring up to the last non-blank catches leftovers that the prefix comparison below would
    // miss.
    EXPECT_EQ(text.substr(0, 43).find_last_not_of(' ') + 1, std::string(c.caller_columns).size());
    EXPECT_EQ(text.substr(0, std::string(c.caller_columns).size()), c.caller_columns);
    EXPECT_EQ(text.substr(43), "999 min leftIdle: the visit ends soon");
  }
}

TEST(StatusRow, TheLastMinutesAreRedAndNoneAreShownUntilSet) {
  dozey::StatusRow row;
  row.SetCaller("ann lee", "Dragon", " on port 1 at 2400");
  EXPECT_EQ(Text(row), "ann lee (Dragon) on port 1 at 2400" + std::string(46, ' '));
  row.SetMinutes(3);
  EXPECT_EQ(row.Pieces()[1].text, "  3 min left");
  EXPECT_EQ(row.Pieces()[1].colour, 11);
  row.SetMinutes(2);
  EXPECT_EQ(row.Pieces()[1].colour, 12);
  EXPECT_TRUE(row.InUse());
  row.Clear();
  EXPECT_FALSE(row.InUse());
}

}  // namespace
