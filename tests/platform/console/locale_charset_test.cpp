/*
 * Checks that UTF-8 is recognised by the part after a locale name's dot, so a bare "UTF-8" does
 * not count.
 */
#include "platform/console/locale_charset.h"

#include <gtest/gtest.h>

namespace {

TEST(LocaleCharset, NamesOfUtf8Locales) {
  EXPECT_TRUE(dozey::NamesUtf8("C.UTF-8"));
  EXPECT_TRUE(dozey::NamesUtf8("en_GB.utf8"));
  EXPECT_TRUE(dozey::NamesUtf8("de_DE.UTF-8@euro"));
  EXPECT_FALSE(dozey::NamesUtf8("C"));
  EXPECT_FALSE(dozey::NamesUtf8("POSIX"));
  EXPECT_FALSE(dozey::NamesUtf8("en_US.ISO-8859-1"));
  EXPECT_FALSE(dozey::NamesUtf8("UTF-8"));
}

}  // namespace
