#include "platform/console/pc_screen_filter.h"

#include "platform/line/cp437.h"

namespace dozey {

namespace {

constexpr std::string_view kClearScreen = "\x1b[2J";
constexpr std::string_view kCursorHome = "\x1b[H";
constexpr char kFormFeed = '\x0c';

// Code page 437's letters at 128 to 159 (Ç ü é ... £ ¥ ₧ ƒ), each without its accent.
constexpr std::string_view kPlainLetters = "CueaaaaceeeiiiAAEaAooouuyOUcLYPf";

}  // namespace

void PcScreenFilter::Follow(char c) {
  switch (escape_) {
    case Escape::None:
      if (c == '\x1b') {
        escape_ = Escape::Started;
      } else if (c == '\r') {
        cursor_.column_one = true;
      } else if (c == '\n') {
        cursor_.fresh_line = cursor_.column_one;
      } else if (c != '\a') {
        cursor_ = {false, false};
      }
      return;
    case Escape::Started:
      escape_ = c == '[' ? Escape::Sequence : Escape::None;
      parameters_.clear();
      if (c == '7') saved_ = cursor_;
      if (c == '8') cursor_ = saved_;
      return;
    case Escape::Sequence:
      if (c < 0x40 || c > 0x7E) {
        parameters_ += c;
        return;
      }
      escape_ = Escape::None;
      if (c == 'H' || c == 'f') {
        // The row it moves to may hold text already: column 1 at best.
        const std::size_t semicolon = parameters_.find(';');
        const std::string column =
            semicolon == std::string::npos ? "" : parameters_.substr(semicolon + 1);
        cursor_ = {column.empty() || column == "1", false};
      } else if (c == 'A' || c == 'B' || c == 'C' || c == 'D' || c == 'G') {
        cursor_ = {false, false};
      }
      return;
  }
}

std::string PcScreenFilter::Filter(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == kFormFeed) {
      // What a caller without ANSI gets for a clear screen.
      out += kClearScreen;
      out += kCursorHome;
      cursor_ = {};
      clear_matched_ = 0;
      continue;
    }
    if (utf8_ && byte >= 128) {
      out += Utf8Encode(Cp437Character(byte));
    } else if (byte >= 128 && byte < 160) {
      out += kPlainLetters[byte - 128];
    } else {
      out += c;
    }
    Follow(c);
    if (c == kClearScreen[clear_matched_]) {
      if (++clear_matched_ == kClearScreen.size()) {
        out += kCursorHome;
        cursor_ = {};
        clear_matched_ = 0;
      }
    } else {
      clear_matched_ = c == kClearScreen[0] ? 1 : 0;
    }
  }
  return out;
}

}  // namespace dozey
