/*
 * Checks the conversion of calendar dates to day numbers, where 30 December 1899 is day 0. Known
 * values pin single days, and a walk through the whole range from 1753 to 2078 pins the steps
 * between them with a leap-year rule of the test's own. Dates given as text must agree with the
 * same numbers. Text that cannot be read and dates that do not exist are told apart by exception
 * type.
 */
#include "hostfiles/day_number.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct Date {
  int year;
  int month;
  int day;
};

TEST(DayNumber, KnownDays) {
  struct Case {
    Date date;
    std::int32_t number;
  };
  // The pair for 1900 shows that year's February has 28 days: 2 + 31 + 28 = 61. Years 95 and 178
  // count from 1900, so they give the same numbers as 1995 and 2078.
  const Case cases[] = {
      {{1899, 12, 30}, 0},     {{1899, 12, 31}, 1},     {{1900, 1, 1}, 2},
      {{1900, 3, 1}, 61},      {{1995, 1, 1}, 34700},   {{2000, 1, 1}, 36526},
      {{2000, 2, 29}, 36585},  {{2026, 12, 22}, 46378}, {{1753, 1, 1}, -53688},
      {{2078, 12, 31}, 65380}, {{95, 1, 1}, 34700},     {{178, 12, 31}, 65380},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dozey::DayNumber(c.date.year, c.date.month, c.date.day), c.number)
        << c.date.year << "-" << c.date.month << "-" << c.date.day;
  }
}

bool IsLeap(int year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

int MonthLength(int year, int month) {
  if (month == 2) return IsLeap(year) ? 29 : 28;
  return month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31;
}

// Every day of the covered range, one after the other, anchored at 1 January 1900.
TEST(DayNumber, EveryDayOfTheRangeIsOneMoreThanTheDayBefore) {
  std::int32_t expected = dozey::DayNumber(1753, 1, 1);
  int days_to_anchor = 0;
  for (int year = 1753; year < 1900; ++year) days_to_anchor += IsLeap(year) ? 366 : 365;
  // The 147 years before 1900 hold 53690 days, 35 of the years being leap years, and -53688 +
  // 53690 = 2. Without this anchor the walk below would also accept numbers that are all shifted
  // alike.
  ASSERT_EQ(expected + days_to_anchor, 2);
  for (int year = 1753; year <= 2078; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= MonthLength(year, month); ++day) {
        ASSERT_EQ(dozey::DayNumber(year, month, day), expected)
            << year << "-" << month << "-" << day;
        ++expected;
      }
    }
  }
}

TEST(DayNumber, DatesOutsideTheRangeOrCalendarThrow) {
  // The first row holds the years just past either end and months outside 1 to 12; -148 would be
  // 1752 if counted from 1900.
  const Date bad[] = {
      {2079, 1, 1}, {1752, 12, 31}, {-148, 1, 1}, {3000, 1, 1}, {2000, 0, 1},  {2000, 13, 1},
      {2000, 1, 0}, {2000, 1, 32},  {1900, 2, 29}, {2001, 2, 29}, {2000, 2, 30}, {2000, 4, 31},
  };
  for (const Date& d : bad) {
    EXPECT_THROW(dozey::DayNumber(d.year, d.month, d.day), std::out_of_range)
        << d.year << "-" << d.month << "-" << d.day;
  }
}

TEST(DayNumberOfDateText, ReadsMonthDayYear) {
  EXPECT_EQ(dozey::DayNumberOfDateText("01-01-1995"), 34700);
  EXPECT_EQ(dozey::DayNumberOfDateText("12-22-2026"), 46378);
  EXPECT_EQ(dozey::DayNumberOfDateText(" 1- 1-1995"), 34700) << "each part is trimmed";
  EXPECT_EQ(dozey::DayNumberOfDateText("03-01-  95"), dozey::DayNumber(1995, 3, 1))
      << "a short year is a year of the 1900s";
}

TEST(DayNumberOfDateText, TextThatIsNoDateThrows) {
  for (const char* text : {"ab-01-1995", "01-0x-1995", "01-01-19x5", "  -01-1995", "", "1-1"}) {
    EXPECT_THROW(dozey::DayNumberOfDateText(text), std::invalid_argument) << '"' << text << '"';
  }
  // These parts do read as numbers, -1 as a day included, so the calendar or the range refuses
  // them.
  for (const char* text : {"13-01-2026", "01--1-1995", "02-29-2026", "01-01-2079"}) {
    EXPECT_THROW(dozey::DayNumberOfDateText(text), std::out_of_range) << text;
  }
}

}  // namespace
