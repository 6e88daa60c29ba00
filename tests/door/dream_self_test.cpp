/*
 * Checks that AddSaturating adds exactly within -32768 to 32767 and stops at either end.
 */
#include "door/dream_self.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(DreamSelf, GainsStopAtTheEndsOfTheSixteenBitRange) {
  struct Case {
    std::int16_t start;
    long amount;
    std::int16_t result;
  };
  // An amount cut to sixteen bits before the addition would fail here: LONG_MAX would become -1
  // and LONG_MIN 0.
  for (const Case& c : {Case{32000, 1000, 32767}, Case{32766, 1, 32767}, Case{500, -200, 300},
                        Case{-32000, -1000, -32768}, Case{0, LONG_MAX, 32767},
                        Case{0, LONG_MIN, -32768}, Case{32767, -32767, 0}}) {
    std::int16_t quantity = c.start;
    dozey::AddSaturating(quantity, c.amount);
    EXPECT_EQ(quantity, c.result) << c.start << " + " << c.amount;
  }
}

}  // namespace
