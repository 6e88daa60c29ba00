/*
 * Turns a calendar date, given as numbers or as text, into a single day count. Text is cut into
 * its parts by DatePart and passed to DayNumber, which checks the ranges before any arithmetic.
 * The count itself is the difference of two totals from DaysFromMarchOfYearZero.
 */
#include "hostfiles/day_number.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

#include "terminal/text.h"

namespace dozey {

namespace {

constexpr int kFirstYear = 1753;
constexpr int kLastYear = 2078;
constexpr int kCenturyOffset = 1900;
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Counts days in years that begin on 1 March, so the leap day falls at the end of a year.
constexpr long DaysFromMarchOfYearZero(int year, int month, int day) {
  // January and February belong to the year that began the March before.
  const int y = month <= 2 ? year - 1 : year;
  const int era = y / 400;  // years here are never negative
  const int year_of_era = y - era * 400;
  // March becomes 0, January 10 and February 11.
  const int month_from_march = (month + 9) % 12;
  // The division yields the days before the month: for April, (153 + 2) / 5 = 31, the length of
  // March.
  const int day_of_year = (153 * month_from_march + 2) / 5 + day - 1;
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // 400 Gregorian years always hold 146097 days.
  return static_cast<long>(era) * 146097 + day_of_era;
}

// Day 0 of the count.
constexpr long kDayZero = DaysFromMarchOfYearZero(1899, 12, 30);

int DatePart(std::string_view date_text, std::size_t position, std::size_t length) {
  if (position + length > date_text.size()) {
    throw std::invalid_argument("a date must read mm-dd-yyyy");
  }
  // Trimming lets a blank-padded part such as " 3" through.
  const std::string part = Trim(date_text.substr(position, length));
  int value = 0;
  const char* end = part.data() + part.size();
  const auto [stop, error] = std::from_chars(part.data(), end, value);
  // The stop check refuses digits with something after them, such as "1a".
  if (part.empty() || error != std::errc() || stop != end) {
    throw std::invalid_argument("a date part is not a number");
  }
  return value;
}

}  // namespace

std::int32_t DayNumber(int year, int month, int day) {
  // So 99 is read as 1999, and 178 as 2078, the last year accepted.
  if (year < kFirstYear) year += kCenturyOffset;
  if (year < kFirstYear || year > kLastYear) throw std::out_of_range("year outside 1753 to 2078");
  if (month < 1 || month > 12) throw std::out_of_range("no such month");
  // The month must have passed its check first, since DaysInMonth uses it as an array index.
  if (day < 1 || day > DaysInMonth(year, month)) throw std::out_of_range("no such day");
  return static_cast<std::int32_t>(DaysFromMarchOfYearZero(year, month, day) - kDayZero);
}

std::int32_t DayNumberOfDateText(const std::string& date_text) {
  // The date the clock gave goes into the message, for the sysop's error log.
  const std::string what = "cannot count the days to " + date_text + ": ";
  try {
    // Without this, size() - 4 below would wrap round on a shorter text.
    if (date_text.size() < 4) throw std::invalid_argument("a date must read mm-dd-yyyy");
    const int year = DatePart(date_text, date_text.size() - 4, 4);
    const int month = DatePart(date_text, 0, 2);
    const int day = DatePart(date_text, 3, 2);
    return DayNumber(year, month, day);
  } catch (const std::invalid_argument& error) {
    // Each kind is thrown again as itself, so a caller can still tell malformed text from a date
    // out of range.
    throw std::invalid_argument(what + error.what());
  } catch (const std::out_of_range& error) {
    throw std::out_of_range(what + error.what());
  }
}

}  // namespace dozey
