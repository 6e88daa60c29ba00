/*
 * Helpers that measure, cut and convert text without keeping anything between calls. CenterText
 * counts only what StripCodes leaves, so colour codes do not push a title off centre.
 */
#include "terminal/text.h"

#include <cctype>
#include <cstdlib>

namespace dozey {

std::string StripCodes(std::string_view text) {
  std::string result;
  bool skip = false;
  for (char c : text) {
    if (c == kColourCodeMarker) {
      skip = true;
    } else if (skip) {
      skip = false;
    } else {
      result += c;
    }
  }
  return result;
}

std::string CenterText(std::string_view text) {
  const long half = static_cast<long>(StripCodes(text).size() / 2);
  // A text of 10 visible characters gets 39 - 5 = 34 blanks; from 78 up the count is held at 0, as
  // a negative one would become a huge size.
  const long blanks = 39 - half;
  return std::string(blanks > 0 ? blanks : 0, ' ') + std::string(text);
}

std::string NumberText(long n) { return std::to_string(n); }

std::string Trim(std::string_view text) {
  // Compared unsigned, so bytes from 128 up are kept.
  auto low = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t first = 0;
  while (first < text.size() && low(text[first])) ++first;
  std::size_t last = text.size();
  while (last > first && low(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

double LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
  bool digits = false;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    number += text[i++];
    digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      number += text[i++];
      digits = true;
    }
  }
  // A sign or point alone gives 0, while "-.5x" gives -0.5.
  return digits ? std::strtod(number.c_str(), nullptr) : 0.0;
}

}  // namespace dozey
