#pragma once

#include <string>
#include <string_view>

#include "platform/line/escape_scanner.h"
#include "platform/line/key_queue.h"

namespace dozey {

// Turns the bytes a terminal sends for keys into the keys of a PC keyboard: Backspace is BS,
// Enter is CR, the cursor, editing and function keys are byte 0 and the PC scan code, Alt and
// a key (ESC and the key) is byte 0 and the PC's scan code of Alt with it, and on a UTF-8
// terminal a typed code page 437 character is its byte. Sequences it does not know, and what
// a terminal sends of its own accord (titles, mouse reports, paste markers), are dropped
// whole, so they never arrive as stray letters; pasted text is typed.
class KeyDecoder {
 public:
  explicit KeyDecoder(bool utf8) : utf8_(utf8) {}

  void Feed(std::string_view bytes);
  // Nothing more came for the escape time: a lone ESC is the Escape key, ESC and the first
  // byte of a sequence alone is Alt and that key, any other sequence begun is dropped.
  void InputIdle();
  bool Holding() const { return scanner_.InSequence() || utf8_wanted_ > 0; }
  std::string TakeKey();  // the oldest decoded key, "" when none

 private:
  void Push(unsigned char byte);
  void PushPlain(unsigned char byte);
  void PushUtf8(unsigned char byte);  // the rest of a multi-byte character
  void Take(const EscapeScanner::Sequence& sequence);
  void Emit(std::string key) { keys_.Add(std::move(key)); }

  bool utf8_;
  EscapeScanner scanner_{EscapeScanner::Stream::Keys};
  char32_t utf8_character_ = 0;
  int utf8_wanted_ = 0;    // continuation bytes still to come
  bool after_cr_ = false;  // an LF right after CR belongs to the same Enter
  KeyQueue keys_;
};

}  // namespace dozey
