#include "terminal/caller_keys.h"

#include <algorithm>
#include <limits>

namespace dozey {

namespace {

// A thirtieth of a second passes between two bytes at 300 bit/s: an ESC is the Escape key
// once nothing has followed it for this long.
constexpr double kEscapeSeconds = 0.25;

}  // namespace

// Enter comes as CR, CR LF, CR NUL or LF, a cursor key as an escape sequence: the bytes that
// have come are decoded until they make a key.
std::string CallerKeys::Read(Link& link) {
  std::string key = decoder_.TakeKey();
  while (key.empty()) {
    const int byte = link.ReadByte();
    if (byte < 0) {
      if (KeyDueIn() == 0) decoder_.InputIdle();
      return decoder_.TakeKey();
    }
    decoder_.Feed(static_cast<unsigned char>(byte));
    last_byte_at_ = clock_.MonotonicSeconds();
    key = decoder_.TakeKey();
  }
  return key;
}

double CallerKeys::KeyDueIn() const {
  if (!decoder_.Holding()) return std::numeric_limits<double>::infinity();
  return std::max(0.0, last_byte_at_ + kEscapeSeconds - clock_.MonotonicSeconds());
}

}  // namespace dozey
