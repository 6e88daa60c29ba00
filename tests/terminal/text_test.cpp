/*
 * Checks the text helpers against tables of inputs and expected results, printing the input when a
 * row fails.
 */
#include "terminal/text.h"

#include <gtest/gtest.h>

#include <string>

using dozey::CenterText;
using dozey::StripCodes;
using dozey::Trim;

// A marker at the end of the text goes alone. In the run of three, each marker skips the next and
// the last one takes the x, leaving y.
TEST(StripCodes, DropsEachColourCodeMarkerAndTheCharacterAfterIt) {
  struct Case {
    std::string text;
    std::string stripped;
  };
  const Case cases[] = {
      {"\x03" "2Hi\x03" "0", "Hi"},
      {"plain text", "plain text"},
      {"abc\x03", "abc"},
      {"a\x03\x03" "bc", "ac"},  // a pair keeps skipping: the byte after it goes too
      {"\x03\x03\x03" "xy", "y"},
      {"`2Grey `0Knight", "`2Grey `0Knight"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StripCodes(c.text), c.stripped) << c.text;
}

// The blanks match half of 79 less the visible length, rounded down: 21 characters give 58 / 2 =
// 29. Wider text gets none and is not cut.
TEST(CenterText, BlanksCentreTheVisiblePart) {
  struct Case {
    std::string text;
    std::size_t blanks;
  };
  const Case cases[] = {
      {"(**CARRIER DROPPED**)", 29},
      {"\x03" "2abcd\x03" "0", 37},  // the codes do not count
      {"abc", 38},
      {"", 39},
      {std::string(78, 'x'), 0},
      {std::string(80, 'x'), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CenterText(c.text), std::string(c.blanks, ' ') + c.text) << c.text;
  }
}

TEST(NumberText, DigitsWithTheMinusOnly) {
  EXPECT_EQ(dozey::NumberText(0), "0");
  EXPECT_EQ(dozey::NumberText(42), "42");
  EXPECT_EQ(dozey::NumberText(-7), "-7");
  EXPECT_EQ(dozey::NumberText(32767), "32767");
  EXPECT_EQ(dozey::NumberText(-32768), "-32768");
}

// Bytes up to 32 go, 127 and above stay. Compared as signed chars, 0x80 would be negative and go
// too.
TEST(Trim, TakesBlanksAndControlsOffBothEndsOnly) {
  struct Case {
    std::string text;
    std::string trimmed;
  };
  const Case cases[] = {
      {"  LOCAL ", "LOCAL"},
      {"\t7\r\n", "7"},
      {"    ", ""},
      {"", ""},
      {"A  B", "A  B"},
      {std::string("\0\x01x\x1f\0", 5), "x"},
      {"\xff" "x ", "\xff" "x"},  // 255 shows as a blank but is kept
      {" \x80 ", "\x80"},
      {"\x7f", "\x7f"},
  };
  for (const Case& c : cases) EXPECT_EQ(Trim(c.text), c.trimmed) << c.text;
}

// Exponents are not read, so 1e3 gives 1; text without a leading number gives 0.
TEST(LeadingNumber, TheNumberATextStartsWith) {
  struct Case {
    std::string text;
    double value;
  };
  const Case cases[] = {
      {"15", 15}, {"  3", 3},  {"-2.5x", -2.5}, {"+4", 4},  {"1e3", 1},
      {"abc", 0}, {"", 0},     {"-", 0},        {".5", 0.5}, {"007", 7},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(dozey::LeadingNumber(c.text), c.value) << c.text;
}
