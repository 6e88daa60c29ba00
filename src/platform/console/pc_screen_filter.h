#pragma once

#include <string>
#include <string_view>

#include "platform/line/escape_scanner.h"

namespace dozey {

// Makes a terminal behave like the PC console the door's screens were drawn for: the cursor
// goes home after a screen clear, a form feed clears the screen too, and on a UTF-8 terminal
// code page 437 bytes show as their characters. On any other terminal the bytes 128 to 159,
// which 8-bit terminals take as controls, show as their letters without the accent (é as e);
// the bytes from 160 on go as they are. It keeps what it has seen of a sequence, so a clear
// split across two writes counts.
class PcScreenFilter {
 public:
  explicit PcScreenFilter(bool utf8) : utf8_(utf8) {}
  std::string Filter(std::string_view bytes);

  // Whether the cursor stands at the start of a fresh line after what has been filtered so
  // far, as the bytes tell it: after CR LF or a screen clear, and nothing written since.
  bool AtFreshLine() const { return cursor_.fresh_line; }
  // Whether the bytes have set scrolling rows that the terminal keeps until told otherwise.
  bool ScrollRowsSet() const { return scroll_rows_set_; }

 private:
  // Where the cursor went, for AtFreshLine.
  void FollowText(char c);
  void FollowSequence(const EscapeScanner::Sequence& sequence);

  struct Cursor {
    bool column_one = true;
    bool fresh_line = true;
  };

  bool utf8_;
  EscapeScanner scanner_{EscapeScanner::Stream::Screen};
  Cursor cursor_;
  Cursor saved_;  // by ESC 7, for ESC 8
  bool scroll_rows_set_ = false;
};

}  // namespace dozey
