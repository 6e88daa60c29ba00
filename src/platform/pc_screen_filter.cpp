/*
 * Rewrites screen output in one pass, converting high bytes when utf8_ is set and adding a
 * cursor-home after each completed clear.
 */
#include "platform/pc_screen_filter.h"

#include "platform/cp437.h"

namespace dozey {

namespace {

constexpr std::string_view kClearScreen = "\x1b[2J";
constexpr std::string_view kCursorHome = "\x1b[H";

}  // namespace

std::string PcScreenFilter::Filter(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (utf8_ && byte >= 128) {
      out += Utf8Encode(Cp437Character(byte));
    } else {
      out += c;
    }
    if (c == kClearScreen[clear_matched_]) {
      if (++clear_matched_ == kClearScreen.size()) {
        out += kCursorHome;
        clear_matched_ = 0;
      }
    } else {
      // An ESC that breaks a match may start the next one, so ESC ESC [2J still counts as a clear.
      clear_matched_ = c == kClearScreen[0] ? 1 : 0;
    }
  }
  return out;
}

}  // namespace dozey
