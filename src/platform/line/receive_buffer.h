#pragma once

#include <string>

#include "platform/process/descriptor.h"

namespace dozey {

// Bytes received on a line, read from the descriptor in chunks and handed out one at a time.
class ReceiveBuffer {
 public:
  // The oldest byte, reading what has arrived when none is held; -1 when none waits.
  // `ended` is set when the other side has gone (end of file, hang-up, read error).
  int Take(const Descriptor& from, bool& ended);
  // Throws away what is held and whatever has arrived but not been read.
  void Discard(const Descriptor& from, bool& ended);

 private:
  bool Fill(const Descriptor& from, bool& ended);  // false when nothing came

  std::string bytes_;
  std::size_t next_ = 0;
};

}  // namespace dozey
