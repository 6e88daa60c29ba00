/*
 * Checks how a fatal error's message, date and time join into one line.
 */
#include "terminal/error_log.h"

#include <gtest/gtest.h>

TEST(FatalErrorLine, MessageDateAndTime) {
  EXPECT_EQ(dozey::FatalErrorLine("Invalid Baudrate Error!  ", "12-21-2026", "10:48:01"),
            "Invalid Baudrate Error!   Date >12-21-2026 10:48:01");
}
