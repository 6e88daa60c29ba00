/*
 * Code page 437 bytes are turned into Unicode characters and back. A few familiar bytes are
 * checked by hand, then the whole upper half is compared with a second table.
 */
#include "platform/line/cp437.h"

#include <gtest/gtest.h>

#include "support/cp437.h"

namespace {

TEST(Cp437, WellKnownBytesShowAsTheirCharacters) {
  EXPECT_EQ(dozey::Utf8Encode(dozey::Cp437Character(171)), "½");
  EXPECT_EQ(dozey::Utf8Encode(dozey::Cp437Character(176)), "░");
  EXPECT_EQ(dozey::Utf8Encode(dozey::Cp437Character(219)), "█");
  EXPECT_EQ(dozey::Utf8Encode(dozey::Cp437Character(196)), "─");
  EXPECT_EQ(dozey::Utf8Encode(dozey::Cp437Character(130)), "é");
  EXPECT_EQ(dozey::Utf8Encode(dozey::Cp437Character(255)), "\u00a0");
}

// The screen model of the tests has a table of its own, written separately.
TEST(Cp437, AgreesWithTheScreenModelAndRoundTrips) {
  for (int byte = 128; byte < 256; ++byte) {
    const auto b = static_cast<unsigned char>(byte);
    EXPECT_EQ(dozey::Utf8Encode(dozey::Cp437Character(b)), Cp437ToUtf8(b)) << byte;
    // Getting the same byte back also proves that no two upper bytes share a character.
    EXPECT_EQ(dozey::Cp437Byte(dozey::Cp437Character(b)), byte);
  }
  // The euro sign has no place in the code page, which is reported as -1.
  EXPECT_EQ(dozey::Cp437Byte(U'€'), -1);
}

}  // namespace
