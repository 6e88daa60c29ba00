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
// Ctrl-C typed by a caller: no prompt takes it.
inline constexpr char kControlCKey = 3;
// In WYRM's texts the byte before a code character that picks the colour of what follows.
inline constexpr char kColourCodeMarker = 3;

// The text without its colour codes (each marker and the code character after it).
std::string StripCodes(std::string_view text);
std::string CenterText(std::string_view text);
std::string NumberText(long n);  // decimal digits, "-" for negatives, no blank
std::string Trim(std::string_view text);
// The number a text starts with (blanks skipped, a sign and a fraction allowed); 0 when none.
double LeadingNumber(std::string_view text);

}  // namespace dozey
