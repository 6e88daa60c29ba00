#pragma once

#include <string>

#include "platform/line/escape_scanner.h"
#include "platform/line/key_queue.h"

namespace dozey {

// Turns the bytes the caller's terminal sends into keys. Enter comes as CR, CR LF, CR NUL or a
// bare LF, and is one CR; Backspace comes as BS or DEL, and is BS. A cursor or function key
// comes as an escape sequence (ESC [ ... or ESC O ..., parameters and all) in one burst: it is
// one key, the sequence itself, which no prompt takes. What a terminal sends of its own
// accord (a title or other string, a mouse report, the markers around pasted text) is no key
// at all; the pasted text is typed. ESC and a key (Alt and a key, or a quick typist) is the
// Escape key and then that key, and an ESC that nothing follows is the Escape key.
class CallerKeyDecoder {
 public:
  void Feed(unsigned char byte);
  // Nothing more came for the escape time: a lone ESC is the Escape key, a key's sequence cut
  // short is one key all the same, and any other sequence cut short is dropped, so a broken
  // one never holds the keys after it.
  void InputIdle();
  bool Holding() const { return scanner_.InSequence(); }
  std::string TakeKey();  // the oldest key, "" when none
  void Clear();           // every byte not yet taken as a key is thrown away

 private:
  void FeedPlain(unsigned char byte);
  void Take(const EscapeScanner::Sequence& sequence);

  EscapeScanner scanner_{EscapeScanner::Stream::Keys};
  bool after_cr_ = false;  // an LF or NUL right after CR belongs to the same Enter
  KeyQueue keys_;
};

}  // namespace dozey
