/*
 * Checks how the bytes from a caller's terminal are grouped into keys, where one key may be a
 * single byte or a whole escape sequence. Bytes go in through Feed and finished keys come out
 * through TakeKey. The decoder keeps state between bytes, so an unfinished sequence is held until
 * more bytes, InputIdle or Clear settle it.
 */
#include "platform/line/caller_key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/decoded_keys.h"

namespace {

using Keys = std::vector<std::string>;

// Uses a fresh decoder for each call, so nothing held from one case reaches the next. With
// then_idle set, a pause in the input follows the last byte.
Keys Decode(std::string_view bytes, bool then_idle = false) {
  dozey::CallerKeyDecoder decoder;
  // The cast keeps bytes above 127 positive where char is signed.
  for (const char c : bytes) decoder.Feed(static_cast<unsigned char>(c));
  if (then_idle) decoder.InputIdle();
  return TakeKeys(decoder);
}

class CallerSequences : public testing::TestWithParam<KeyCase> {};

// In the table, CR followed directly by LF is one Enter, but a cursor key between the two makes
// them two Enters.
TEST_P(CallerSequences, GiveTheseKeys) {
  EXPECT_EQ(Decode(GetParam().bytes), GetParam().keys) << GetParam().name;
}

// What a caller's terminal sends of its own accord gives no key, so no letter of it answers a
// prompt or lands in a line.
INSTANTIATE_TEST_SUITE_P(
    CallerKeyDecoder, CallerSequences,
    testing::Values(
        KeyCase{"a title up to BEL", "\x1b]0;Enter the realm\ak", {"k"}},
        KeyCase{"a title up to ST", "\x1b]2;E\x1b\\k", {"k"}},
        KeyCase{"DCS, SOS, PM and APC", "\x1bP1$rE\x1b\\\x1bXE\x1b\\\x1b^E\x1b\\\x1b_E\x1b\\k",
             {"k"}},
        KeyCase{"an X10 mouse report", "\x1b[M E!k", {"k"}},
        KeyCase{"an SGR mouse report is one key no prompt takes", "\x1b[<0;5;9M", {"\x1b[<0;5;9M"}},
        KeyCase{"pasted text is typed, one key a byte", "\x1b[200~Ey\r\n\x1b[201~",
             {"E", "y", "\r"}},
        KeyCase{"a key right after a string ended by ESC", "\x1b]0;t\x1b[A", {"\x1b[A"}},
        KeyCase{"ESC and a key is Escape and the key", "\x1bq\x1b!", {"\x1b", "q", "\x1b", "!"}},
        KeyCase{"a cursor key stays one key", "x\x1b[1;5Cy", {"x", "\x1b[1;5C", "y"}},
        KeyCase{"Enter split by a sequence is two", "\r\x1b[A\n", {"\r", "\x1b[A", "\r"}}));

TEST(CallerKeyDecoder, APauseEndsABrokenSequence) {
  EXPECT_EQ(Decode("\x1b]0;never ended", true), Keys{}) << "nothing of it";
  // The report needs three bytes after the M and has two, the space and E; neither may come out as
  // a typed key.
  EXPECT_EQ(Decode("\x1b[M E", true), Keys{}) << "a mouse report cut short";
  EXPECT_EQ(Decode("\x1b[1;", true), Keys{"\x1b[1;"}) << "a key's sequence stays one key";
  // A lone ESC may be the start of a sequence, so it takes the pause to show that it was the
  // Escape key.
  EXPECT_EQ(Decode("\x1b", true), Keys{"\x1b"});
}

TEST(CallerKeyDecoder, KeysAfterAPauseThatEndedAStringArrive) {
  dozey::CallerKeyDecoder decoder;
  for (const char c : std::string_view("\x1b]0;no end")) {
    decoder.Feed(static_cast<unsigned char>(c));
  }
  // Holding is true while a string is open. Without the pause, the E below would be swallowed as
  // part of that string.
  EXPECT_TRUE(decoder.Holding());
  decoder.InputIdle();
  EXPECT_FALSE(decoder.Holding());
  decoder.Feed('E');
  EXPECT_EQ(decoder.TakeKey(), "E");
}

TEST(CallerKeyDecoder, ClearDropsASequenceBegun) {
  dozey::CallerKeyDecoder decoder;
  for (const char c : std::string_view("\x1b]0;")) decoder.Feed(static_cast<unsigned char>(c));
  // Clear must also reset the place within a sequence, not just the finished keys, or E would be
  // read as title text.
  decoder.Clear();
  decoder.Feed('E');
  EXPECT_EQ(decoder.TakeKey(), "E");
}

}  // namespace
