#pragma once

#include <cstddef>
#include <string_view>

#include "platform/process/descriptor.h"

namespace dozey {

enum class ReadOutcome { Bytes, NothingWaiting, Ended };

struct ReadResult {
  ReadOutcome outcome = ReadOutcome::NothingWaiting;
  std::size_t count = 0;
};

// Takes what has arrived without ever blocking. Ended: end of file, hang-up or a read error.
ReadResult ReadWaiting(const Descriptor& from, char* buffer, std::size_t size);

struct WriteResult {
  std::size_t written = 0;
  bool gone = false;  // the other side has gone away (EPIPE, EIO, hang-up)
};

// Writes as much of `bytes` as the other side takes, waiting at most `seconds` for room.
WriteResult WriteWithin(const Descriptor& to, std::string_view bytes, double seconds);

enum class WriteOutcome {
  Written,  // some bytes went
  NoRoom,   // none went: the other side takes nothing just now (flow control, a full buffer)
  Gone,     // the other side has gone away (EPIPE, EIO, hang-up)
  Failed,   // any other error
};

struct WriteNowResult {
  std::size_t written = 0;
  WriteOutcome outcome = WriteOutcome::Written;
};

// Writes as much of `bytes` as the other side takes at once, and never waits.
WriteNowResult WriteNow(const Descriptor& to, std::string_view bytes);

// A zero-timeout look: the other side of `fd` has hung up (or closed a socket's sending
// side) or the descriptor is unusable.
bool HungUp(int fd);

}  // namespace dozey
