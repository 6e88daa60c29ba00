/*
 * Converts between CP437 bytes, Unicode characters and UTF-8. One table gives the characters of
 * bytes 128 to 255; Cp437Character indexes it directly, and Cp437Byte searches a copy sorted by
 * character. Utf8Encode stands apart from both and works by arithmetic alone.
 */
#include "platform/line/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace dozey {

namespace {

constexpr char32_t kUpperHalf[128] = {
    // 128..143: accented letters
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    // 144..159: accented letters and currency
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    // 160..175: more letters, fractions and quotes
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    // 176..191: shades and box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    // 192..207: box drawing
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    // 208..223: box drawing and blocks
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 224..239: Greek letters and mathematics
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    // 240..255: mathematics, the square and the no-break space
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// (character, byte) sorted by character, for the way back from typed UTF-8.
using ReverseTable = std::array<std::pair<char32_t, unsigned char>, 128>;

ReverseTable MakeReverseTable() {
  ReverseTable table{};
  // The byte is stored with its character because sorting loses the position: entry 2 becomes
  // {0x00E9, 130}.
  for (int i = 0; i < 128; ++i) table[i] = {kUpperHalf[i], static_cast<unsigned char>(128 + i)};
  std::sort(table.begin(), table.end());
  return table;
}

}  // namespace

char32_t Cp437Character(unsigned char byte) {
  // Bytes below 128 stand for themselves, control codes included; byte 176 reads entry 48, which
  // is 0x2591.
  return byte < 128 ? byte : kUpperHalf[byte - 128];
}

int Cp437Byte(char32_t character) {
  // Built and sorted on the first call, then kept for later ones.
  static const ReverseTable reverse = MakeReverseTable();
  // Pairs compare by character first and byte second, so a byte of 0 sorts ahead of any entry with
  // the same character and the search lands on that entry.
  const auto found = std::lower_bound(reverse.begin(), reverse.end(),
                                      std::pair<char32_t, unsigned char>{character, 0});
  // lower_bound gives the first entry not below the one sought, which may be another character.
  // Plain ASCII is not in the table, so 'A' gives -1 too.
  if (found == reverse.end() || found->first != character) return -1;
  return found->second;
}

std::string Utf8Encode(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // The lead byte takes the bits above the low six: 0x00E9 gives 0xC0 | 3 = 0xC3, then 0x80 |
    // 0x29 = 0xA9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: 0x2591 becomes 0xE2, 0x96, 0x91.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Four bytes carry 3, 6, 6 and 6 bits, enough for characters up to 0x10FFFF.
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace dozey
