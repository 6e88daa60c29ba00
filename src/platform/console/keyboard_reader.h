#pragma once

#include <string>

#include "platform/process/descriptor.h"
#include "platform/console/key_decoder.h"

namespace dozey {

// Keys read from a descriptor without waiting and decoded to PC keys. An ESC that nothing has
// followed for a moment is the Escape key itself; the end of the input closes the descriptor,
// so it no longer wakes waits, and brings no more keys.
class KeyboardReader {
 public:
  KeyboardReader(Descriptor keys, bool utf8);

  std::string ReadKey();  // one key, or empty when none is waiting
  double KeyDueIn();      // seconds until a held ESC counts as a key; infinity when none is held
  int fd() const { return keys_.fd(); }  // -1 once ended, or when there never was one
  bool Ended() const { return ended_; }

 private:
  Descriptor keys_;
  KeyDecoder decoder_;
  double last_key_byte_at_ = 0;
  bool ended_ = false;
};

}  // namespace dozey
