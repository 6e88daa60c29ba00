#pragma once

#include <string>

#include "platform/line/caller_key_decoder.h"
#include "platform/line/link.h"
#include "platform/process/clock.h"

namespace dozey {

// The caller's keys as the line brings their bytes. A terminal sends a cursor or function key
// in one burst, but a slow line brings it a byte at a time, so an ESC waits a moment for the
// rest before it is the Escape key itself.
class CallerKeys {
 public:
  explicit CallerKeys(Clock& clock) : clock_(clock) {}

  // The next key the bytes that have come make, reading `link` until they make one; empty
  // when they make none yet.
  std::string Read(Link& link);
  // Seconds until the bytes held make a key without any more; infinity when none is held.
  double KeyDueIn() const;
  // Every byte not yet taken as a key is thrown away.
  void Clear() { decoder_.Clear(); }

 private:
  Clock& clock_;
  CallerKeyDecoder decoder_;
  double last_byte_at_ = 0;
};

}  // namespace dozey
