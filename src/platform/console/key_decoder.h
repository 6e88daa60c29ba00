#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace dozey {

// Turns the bytes a terminal sends for keys into the keys of a PC keyboard: Backspace is BS,
// Enter is CR, the cursor, editing and function keys are byte 0 and the PC scan code, and on a
// UTF-8 terminal a typed code page 437 character is its byte. Sequences it does not know are
// dropped whole, so they never arrive as stray letters.
class KeyDecoder {
 public:
  explicit KeyDecoder(bool utf8) : utf8_(utf8) {}

  void Feed(std::string_view bytes);
  // Nothing more came for the escape time: a lone ESC is the Escape key, a started sequence
  // is dropped.
  void InputIdle();
  bool Holding() const { return !escape_.empty() || utf8_wanted_ > 0; }
  std::string TakeKey();  // the oldest decoded key, "" when none

 private:
  void Push(unsigned char byte);
  void PushPlain(unsigned char byte);
  void PushEscape(unsigned char byte);  // a sequence begun with ESC
  void PushUtf8(unsigned char byte);    // the rest of a multi-byte character
  void FinishEscape();
  void Emit(std::string key) { keys_.push_back(std::move(key)); }

  bool utf8_;
  std::string escape_;          // the sequence so far, ESC first
  bool escape_too_long_ = false;
  char32_t utf8_character_ = 0;
  int utf8_wanted_ = 0;         // continuation bytes still to come
  bool after_cr_ = false;       // an LF right after CR belongs to the same Enter
  std::deque<std::string> keys_;
};

}  // namespace dozey
