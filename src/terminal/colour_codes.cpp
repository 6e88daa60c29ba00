/*
 * Maps one colour-code character to a foreground and background pair through a fixed table indexed
 * from the character's value.
 */
#include "terminal/colour_codes.h"

#include <array>

namespace dozey {

namespace {

constexpr std::array<ColourPair, 37> kCodes = {{
    {7, 0},                                                                  // unused
    {11, 0}, {14, 0}, {5, 0},  {15, 1}, {2, 0},  {28, 0}, {1, 0},  {15, 0}, {10, 0},   // 1-9
    {14, 1}, {13, 1}, {11, 1}, {7, 1},  {14, 2}, {15, 2}, {15, 3}, {14, 3}, {0, 3},    // 10-18
    {15, 4}, {14, 4}, {11, 4}, {10, 4}, {15, 5}, {14, 5}, {0, 5},  {0, 6},  {11, 6},   // 19-27
    {14, 6}, {15, 6}, {0, 7},  {1, 7},  {14, 7}, {15, 7}, {23, 0}, {30, 0}, {31, 0},   // 28-36
}};

}  // namespace

ColourPair ColorCodeTable(char code) {
  int v = static_cast<unsigned char>(code) - 48;
  // Closes the gap between '9' and 'A' in ASCII: 'A' is 65 - 48 = 17, less 7 is 10.
  if (v > 9) v -= 7;
  // Keeps the index inside the table; '0' and lower-case letters end here.
  if (v < 1 || v > 36) return {7, 0};
  return kCodes[v];
}

}  // namespace dozey
