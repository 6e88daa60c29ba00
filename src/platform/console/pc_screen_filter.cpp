/*
 * Translates PC screen bytes for a terminal in one pass, feeding every byte to the escape scanner
 * and appending what the terminal should get. What the scanner reports also drives a rough model
 * of the cursor, updated by the two follow functions. Scanner and cursor state last between calls,
 * so output must be filtered in the order it is sent.
 */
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

void PcScreenFilter::FollowText(char c) {
  if (c == '\r') {
    cursor_.column_one = true;
  } else if (c == '\n') {
    // A line feed keeps the column: "abc\n" leaves this false, "abc\r\n" makes it true.
    cursor_.fresh_line = cursor_.column_one;
  } else if (c != '\a') {
    cursor_ = {false, false};
  }
}

void PcScreenFilter::FollowSequence(const EscapeScanner::Sequence& sequence) {
  using Kind = EscapeScanner::Kind;
  if (sequence.kind == Kind::EscapeAndKey) {
    if (sequence.Final() == '7') saved_ = cursor_;
    if (sequence.Final() == '8') cursor_ = saved_;
    return;
  }
  if (sequence.kind != Kind::Csi || sequence.cut_short) return;
  const char final = sequence.Final();
  if (final == 'r') {
    // Without parameters the sequence gives scrolling back to the whole screen, so nothing is left
    // set.
    scroll_rows_set_ = !sequence.Parameters().empty();
    // Setting the rows moves the cursor home.
    cursor_ = {true, false};
  } else if (final == 'H' || final == 'f') {
    // The row it moves to may hold text already: column 1 at best.
    const std::string_view parameters = sequence.Parameters();
    // "5;1" gives column "1" and "5" gives an empty one, both column 1; "5;10" does not.
    const std::size_t semicolon = parameters.find(';');
    const std::string_view column =
        semicolon == std::string_view::npos ? "" : parameters.substr(semicolon + 1);
    cursor_ = {column.empty() || column == "1", false};
  } else if (final == 'A' || final == 'B' || final == 'C' || final == 'D' || final == 'G') {
    cursor_ = {false, false};
  }
}

std::string PcScreenFilter::Filter(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    const EscapeScanner::Step step = scanner_.Feed(byte);
    if (c == kFormFeed) {
      // What a caller without ANSI gets for a clear screen.
      out += kClearScreen;
      out += kCursorHome;
      cursor_ = {};
      continue;
    }
    if (utf8_ && byte >= 128) {
      out += Utf8Encode(Cp437Character(byte));
    } else if (byte >= 128 && byte < 160) {
      // Byte 130 (é) takes index 2, an e.
      out += kPlainLetters[byte - 128];
    } else {
      out += c;
    }
    FollowSequence(step.ended);
    if (step.text) FollowText(c);
    // The clear's last byte is already in the output, so the move home lands right after it.
    if (step.ended.kind == EscapeScanner::Kind::Csi && step.ended.bytes == kClearScreen) {
      out += kCursorHome;
      cursor_ = {};
    }
  }
  return out;
}

}  // namespace dozey
