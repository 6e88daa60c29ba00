#pragma once

#include <string>
#include <string_view>

namespace dozey {

// The keys a prompt takes when it names none of its own.
inline constexpr std::string_view kInputChars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890 ?.,';:][}{=+-_)(*&^%$#@!\\|";

inline constexpr char kBackspace = 8;
inline constexpr char kTab = 9;
inline constexpr char kReturn = 13;
inline constexpr char kEscape = 27;
inline constexpr char kControlC = 3;

std::string StripCodes(std::string_view text);
std::string CenterText(std::string_view text);
std::string NumberText(long n);  // decimal digits, "-" for negatives, no blank
std::string Trim(std::string_view text);
// The number a text starts with (blanks skipped, a sign and a fraction allowed); 0 when none.
double LeadingNumber(std::string_view text);

}  // namespace dozey
