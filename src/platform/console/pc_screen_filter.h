#pragma once

#include <string>
#include <string_view>

namespace dozey {

// Makes a terminal behave like the PC console the door's screens were drawn for: the cursor
// goes home after a screen clear, a form feed clears the screen too, and on a UTF-8 terminal
// code page 437 bytes show as their characters. On any other terminal the bytes 128 to 159,
// which 8-bit terminals take as controls, show as their letters without the accent (é as e);
// the bytes from 160 on go as they are. It keeps what it has seen of a clear, so one split
// across two writes counts.
class PcScreenFilter {
 public:
  explicit PcScreenFilter(bool utf8) : utf8_(utf8) {}
  std::string Filter(std::string_view bytes);

  // Whether the cursor stands at the start of a fresh line after what has been filtered so
  // far, as the bytes tell it: after CR LF or a screen clear, and nothing written since.
  bool AtFreshLine() const { return cursor_.fresh_line; }

 private:
  void Follow(char c);  // where the cursor went, for AtFreshLine

  enum class Escape { None, Started, Sequence };
  struct Cursor {
    bool column_one = true;
    bool fresh_line = true;
  };

  bool utf8_;
  std::size_t clear_matched_ = 0;  // bytes of ESC [2J seen so far
  Escape escape_ = Escape::None;
  std::string parameters_;  // of the sequence being read
  Cursor cursor_;
  Cursor saved_;  // by ESC 7, for ESC 8
};

}  // namespace dozey
