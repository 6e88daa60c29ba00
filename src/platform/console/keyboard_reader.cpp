#include "platform/console/keyboard_reader.h"

#include <algorithm>
#include <limits>

#include "platform/process/fd_io.h"
#include "platform/process/monotonic_time.h"

namespace dozey {

namespace {

// A terminal sends an escape sequence in one go; an ESC with nothing after it for this long
// is the Escape key itself.
constexpr double kEscapeSeconds = 0.03;

}  // namespace

KeyboardReader::KeyboardReader(Descriptor keys, bool utf8)
    : keys_(std::move(keys)), decoder_(utf8) {}

std::string KeyboardReader::ReadKey() {
  std::string key = decoder_.TakeKey();
  if (!key.empty() || !keys_.valid()) return key;

  char buffer[256];
  const ReadResult read = ReadWaiting(keys_, buffer, sizeof buffer);
  const double now = MonotonicNow();
  if (read.outcome == ReadOutcome::Bytes) {
    decoder_.Feed(std::string_view(buffer, read.count));
    last_key_byte_at_ = now;
  } else if (read.outcome == ReadOutcome::Ended) {
    keys_.Close();
    ended_ = true;
    decoder_.InputIdle();
  } else if (decoder_.Holding() && now - last_key_byte_at_ >= kEscapeSeconds) {
    decoder_.InputIdle();
  }
  return decoder_.TakeKey();
}

double KeyboardReader::KeyDueIn() {
  if (!decoder_.Holding()) return std::numeric_limits<double>::infinity();
  return std::max(0.0, last_key_byte_at_ + kEscapeSeconds - MonotonicNow());
}

}  // namespace dozey
