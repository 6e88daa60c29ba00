/*
 * Shifts ASCII letters by 32 whatever the locale, so 'a' (97) becomes 'A' (65) and bytes above 127
 * pass unchanged.
 */
#include "platform/files/letter_case.h"

namespace dozey {

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return upper;
}

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return lower;
}

}  // namespace dozey
