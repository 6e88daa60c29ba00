/*
 * Makes one write that never waits and puts its outcome in the terms of a Link.
 */
#include "platform/line/line_send.h"

#include "platform/process/fd_io.h"

namespace dozey {

SendResult SendOnLine(const Descriptor& line, std::string_view bytes, bool& ended) {
  if (ended) return {0, SendOutcome::Refused};
  const WriteNowResult result = WriteNow(line, bytes);
  switch (result.outcome) {
    case WriteOutcome::Written: return {result.written, SendOutcome::Taken};
    case WriteOutcome::NoRoom: return {0, SendOutcome::Held};
    case WriteOutcome::Gone: ended = true; break;
    // Leaves `ended` alone, so a later send tries the line again.
    case WriteOutcome::Failed: break;
  }
  return {0, SendOutcome::Refused};
}

}  // namespace dozey
