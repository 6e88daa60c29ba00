#pragma once

#include <string>

#include "platform/process/descriptor.h"

namespace dozey {

// Bytes received on a line, read from the descriptor in chunks and handed out one at a time.
class ReceiveBuffer {
 public:
  // The oldest byte, reading what has arrived when none is held; -1 when none waits.
  // `ended` is set when the other side has gone (end of file, hang-up, read error). Once a
  // read has found the line emptied, none is made again until LookAgain: a key typed since
  // is found by the next wait on the line, which the owner ends with LookAgain.
  int Take(const Descriptor& from, bool& ended);
  // A wait on the line is beginning: what arrives from now on is read again.
  void LookAgain() { emptied_ = false; }
  // Throws away what is held and whatever has arrived but not been read.
  void Discard(const Descriptor& from, bool& ended);

 private:
  bool Fill(const Descriptor& from, bool& ended);  // false when nothing came

  std::string bytes_;
  std::size_t next_ = 0;
  bool emptied_ = false;  // the last read took all that had arrived
};

}  // namespace dozey
