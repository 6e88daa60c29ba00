#pragma once

#include <cstdint>
#include <string>

namespace dozey {

// Days from 30 December 1899 (so 1 January 1900 is 2); years 1753 to 2078, a year below 1753
// has 1900 added first. Throws std::out_of_range outside that.
std::int32_t DayNumber(int year, int month, int day);

// The day number of a date text mm-dd-yyyy.
std::int32_t DayNumberOfDateText(const std::string& date_text);

}  // namespace dozey
