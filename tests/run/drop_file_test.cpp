/*
 * Feeds ReadDropFile texts built from one good set of fourteen items, changing a few at a time,
 * and checks the PlayerState it fills. Items are found by position alone, so an extra comma or a
 * missing line moves or loses those after it. The two name helpers, StripHostCodes and
 * CapitaliseName, are tested on their own at the end.
 */
#include "run/drop_file.h"

#include <gtest/gtest.h>

#include "door/player_state.h"

using dozey::CapitaliseName;
using dozey::PlayerState;
using dozey::ReadDropFile;
using dozey::StripHostCodes;

namespace {

std::string DropFile(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// Indexes count from 0, so item 11, the speed, is kAnnLee[10]. The blanks around INTERNAL are
// there to be trimmed.
const std::vector<std::string> kAnnLee = {
    "7", "3", "unused", "unused", "30", "`2Grey `0Knight", "ann", "lee",
    "1", "9600", "2400", " INTERNAL ", "unused", "unused"};

}  // namespace

TEST(DropFile, ReadsTheFourteenItemsInOrder) {
  PlayerState player;
  ReadDropFile(DropFile(kAnnLee) + "anything after the items\r\n", player);
  EXPECT_EQ(player.PlayerNumber, 7);
  EXPECT_EQ(player.GraphicsMode, 3);
  EXPECT_EQ(player.MinutesLeft, "30");
  EXPECT_EQ(player.ColouredAlias, "`2Grey `0Knight");
  EXPECT_EQ(player.FirstName, "ann");
  EXPECT_EQ(player.LastName, "lee");
  EXPECT_EQ(player.ComPort, "1");
  EXPECT_EQ(player.BaudRate, 2400);  // line 11; line 10 is never used
  EXPECT_EQ(player.CommDriver, "INTERNAL");
}

TEST(DropFile, QuotesCommasAndBareLineEnds) {
  auto lines = kAnnLee;
  // Quotes keep the comma inside the item and are not part of its value.
  lines[5] = "\"Smith, the Bold\"";
  PlayerState player;
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  ReadDropFile(text, player);
  EXPECT_EQ(player.ColouredAlias, "Smith, the Bold");
  EXPECT_EQ(player.FirstName, "ann");

  // An unquoted comma splits its line into two items and shifts the rest.
  lines = kAnnLee;
  lines[6] = "ann,marie";
  // The comma adds an item, so dropping the last line keeps the count at fourteen. Item 7 is now
  // ann, item 8 marie, and lee moves to item 9, the port.
  lines.pop_back();
  ReadDropFile(DropFile(lines), player);
  EXPECT_EQ(player.FirstName, "ann");
  EXPECT_EQ(player.LastName, "marie");
  EXPECT_EQ(player.ComPort, "lee");
}

TEST(DropFile, RefusesWhatCannotBeRead) {
  struct Case {
    const char* what;
    int line;
    const char* text;
  } cases[] = {
      {"player number above 16 bits", 0, "32768"},
      {"graphics below 16 bits", 1, "-32769"},
      {"player number not a number", 0, "seven"},
      {"player number half a number", 0, "7x"},
      {"speed empty", 10, ""},
      {"speed above 32 bits", 10, "2147483648"},
  };
  for (const Case& c : cases) {
    auto lines = kAnnLee;
    lines[c.line] = c.text;
    PlayerState player;
    EXPECT_ANY_THROW(ReadDropFile(DropFile(lines), player)) << c.what;
  }
  PlayerState player;
  auto short_file = kAnnLee;
  // The fourteenth item is never used, yet a file without it is refused.
  short_file.resize(13);
  EXPECT_ANY_THROW(ReadDropFile(DropFile(short_file), player)) << "item 14 missing";
  EXPECT_ANY_THROW(ReadDropFile("", player));
}

TEST(DropFile, SafeForEveryByteAndAnyLength) {
  std::string noise;
  // 7 shares no factor with 256, so each run of 256 steps yields every byte value once, 40 times
  // over.
  for (int i = 0; i < 256 * 40; ++i) noise += static_cast<char>(i * 7 % 256);
  PlayerState player;
  // Either outcome will do, a filled player or a standard exception; the test is that reading such
  // bytes ends in one of them.
  try {
    ReadDropFile(noise, player);
  } catch (const std::exception&) {
  }
  auto lines = kAnnLee;
  lines[6] = std::string(100000, 'a');
  ReadDropFile(DropFile(lines), player);
  EXPECT_EQ(player.FirstName.size(), 100000u);
  EXPECT_EQ(player.BaudRate, 2400);
}

TEST(DropFile, TextItemsLoseTheirControlBytes) {
  auto lines = kAnnLee;
  lines[2] = "\x1b[2J";
  lines[4] = "\x07" "30";
  // Only the control bytes go: ESC, BEL and 0x7f. The rest of the escape sequence stays as plain
  // text, which a terminal no longer obeys.
  lines[5] = "\x1b]2;PWNED\x07`2Bob\x7f\x8e\xab";  // code page 437 and WYRM's codes stay
  lines[6] = "\"\x1b[?1049hann\t\"";
  // The explicit length keeps the NUL, which would otherwise end the string after the l.
  lines[7] = std::string("l\0e\x1b" "e", 5);
  lines[8] = "\x1b" "1";
  lines[11] = "\x1bINTER\x1b" "NAL";
  PlayerState player;
  ReadDropFile(DropFile(lines), player);
  EXPECT_EQ(player.MinutesLeft, "30");
  EXPECT_EQ(player.ColouredAlias, "]2;PWNED`2Bob\x8e\xab");
  EXPECT_EQ(player.FirstName, "[?1049hann");
  EXPECT_EQ(player.LastName, "lee");
  EXPECT_EQ(player.ComPort, "1");
  EXPECT_EQ(player.CommDriver, "INTERNAL");
}

TEST(DropFile, StripHostCodes) {
  EXPECT_EQ(StripHostCodes("`2Grey `0Knight"), "Grey Knight");
  EXPECT_EQ(StripHostCodes("`%`!Bob"), "Bob");
  // A backtick takes the byte after it along; with nothing after it, it goes alone.
  EXPECT_EQ(StripHostCodes("Bob`"), "Bob");
  // The second backtick counts as the code of the first, so b is kept.
  EXPECT_EQ(StripHostCodes("a``b"), "ab");
}

TEST(DropFile, CapitaliseName) {
  EXPECT_EQ(CapitaliseName("jOHN"), "John");
  // Only the first byte is raised; an apostrophe does not start a new word.
  EXPECT_EQ(CapitaliseName("o'REILLY"), "O'reilly");
  EXPECT_EQ(CapitaliseName("mCdONALD"), "Mcdonald");
  EXPECT_EQ(CapitaliseName("\x8e" "LSE"), "\x8e" "lse");  // only a to z change case
  // An empty name has no first letter to raise and is refused, so callers must check for it.
  EXPECT_ANY_THROW(CapitaliseName(""));
}
