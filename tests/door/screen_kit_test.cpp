/*
 * Checks how a number or a quotation becomes text: Number keeps a blank where a minus sign would
 * stand, BareNumber leaves it out and Speech adds quotation marks.
 */
#include "door/screen_kit.h"

#include <gtest/gtest.h>


namespace {

TEST(ScreenKit, NumbersHaveTheirBlankUnlessNegativeOrBare) {
  struct Case {
    long n;
    std::string number, bare;
  };
  for (const Case& c : {Case{500, " 500", "500"}, Case{0, " 0", "0"}, Case{-3, "-3", "-3"},
                        Case{32767, " 32767", "32767"}, Case{-32768, "-32768", "-32768"}}) {
    EXPECT_EQ(dozey::Number(c.n), c.number);
    EXPECT_EQ(dozey::BareNumber(c.n), c.bare);
  }
  EXPECT_EQ(dozey::Speech("Hurumph!"), "\"Hurumph!\"");
}

}  // namespace
