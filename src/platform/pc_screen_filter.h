#pragma once

#include <string>
#include <string_view>

namespace dozey {

// Makes a terminal behave like the PC console the door's screens were drawn for: the cursor
// goes home after a screen clear, and on a UTF-8 terminal code page 437 bytes show as their
// characters. It keeps what it has seen of a clear, so one split across two writes counts.
class PcScreenFilter {
 public:
  explicit PcScreenFilter(bool utf8) : utf8_(utf8) {}
  std::string Filter(std::string_view bytes);

 private:
  bool utf8_;
  std::size_t clear_matched_ = 0;  // bytes of ESC [2J seen so far
};

}  // namespace dozey
