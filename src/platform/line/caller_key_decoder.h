#pragma once

#include <deque>
#include <string>

namespace dozey {

// Turns the bytes the caller's terminal sends into keys. Enter comes as CR, CR LF, CR NUL or a
// bare LF, and is one CR; Backspace comes as BS or DEL, and is BS. A cursor or function key
// comes as an escape sequence (ESC [ ... or ESC O ..., parameters and all) in one burst: it is
// one key, the sequence itself, which no prompt takes. An ESC that nothing follows is the
// Escape key.
class CallerKeyDecoder {
 public:
  void Feed(unsigned char byte);
  // Nothing more came for the escape time: a lone ESC is the Escape key, a sequence cut short
  // is one key all the same.
  void InputIdle();
  bool Holding() const { return !sequence_.empty(); }
  std::string TakeKey();  // the oldest key, "" when none
  void Clear();           // every byte not yet taken as a key is thrown away

 private:
  void FeedPlain(unsigned char byte);
  void FeedSequence(unsigned char byte);
  void EndSequence();

  std::string sequence_;  // the escape sequence so far, ESC first
  bool after_cr_ = false;  // an LF or NUL right after CR belongs to the same Enter
  std::deque<std::string> keys_;
};

}  // namespace dozey
