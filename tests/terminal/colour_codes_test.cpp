/*
 * Pins the colour pair for each code character: the listed codes, the characters between '9' and
 * 'A', and a sample of others that fall back to grey on black. Foregrounds run to 31, with 8 added
 * for bright and 16 for blink, so 28 is red (4) bright and blinking.
 */
#include "terminal/colour_codes.h"

#include <gtest/gtest.h>

#include <string>

TEST(ColorCodeTable, AllThirtySixCodes) {
  struct Entry {
    char code;
    int fg;
    int bg;
  };
  const Entry table[] = {
      {'1', 11, 0}, {'2', 14, 0}, {'3', 5, 0},  {'4', 15, 1}, {'5', 2, 0},  {'6', 28, 0},
      {'7', 1, 0},  {'8', 15, 0}, {'9', 10, 0}, {'A', 14, 1}, {'B', 13, 1}, {'C', 11, 1},
      {'D', 7, 1},  {'E', 14, 2}, {'F', 15, 2}, {'G', 15, 3}, {'H', 14, 3}, {'I', 0, 3},
      {'J', 15, 4}, {'K', 14, 4}, {'L', 11, 4}, {'M', 10, 4}, {'N', 15, 5}, {'O', 14, 5},
      {'P', 0, 5},  {'Q', 0, 6},  {'R', 11, 6}, {'S', 14, 6}, {'T', 15, 6}, {'U', 0, 7},
      {'V', 1, 7},  {'W', 14, 7}, {'X', 15, 7}, {'Y', 23, 0}, {'Z', 30, 0}, {'[', 31, 0},
  };
  for (const Entry& e : table) {
    const dozey::ColourPair pair = dozey::ColorCodeTable(e.code);
    EXPECT_EQ(pair.fg, e.fg) << e.code;
    EXPECT_EQ(pair.bg, e.bg) << e.code;
  }
}

TEST(ColorCodeTable, TheSevenCharactersBetweenDigitsAndLettersRepeatThreeToNine) {
  // These follow '9' in ASCII, and each is paired by position with the digit seven places before
  // it: ':' with '3', '@' with '9'.
  const std::string between = ":;<=>?@";
  const std::string digits = "3456789";
  for (std::size_t i = 0; i < between.size(); ++i) {
    const dozey::ColourPair pair = dozey::ColorCodeTable(between[i]);
    const dozey::ColourPair same = dozey::ColorCodeTable(digits[i]);
    EXPECT_EQ(pair.fg, same.fg) << between[i];
    EXPECT_EQ(pair.bg, same.bg) << between[i];
  }
}

TEST(ColorCodeTable, EverythingElseIsGreyOnBlack) {
  // The length of 16 takes in the literal's closing NUL, so code 0 is tested too.
  for (char code : std::string("0a z]\\`{~/\x03\x1b\x7f\x80\xff", 16)) {
    const dozey::ColourPair pair = dozey::ColorCodeTable(code);
    EXPECT_EQ(pair.fg, 7) << static_cast<int>(static_cast<unsigned char>(code));
    EXPECT_EQ(pair.bg, 0) << static_cast<int>(static_cast<unsigned char>(code));
  }
}
