/*
 * Reads and writes descriptors with bounded waits or none. A non-blocking descriptor is tried
 * directly and a blocking one is polled first, except that ReadWaiting and WriteNow use per-call
 * no-wait flags on a blocking socket. System errors are folded into a few outcomes, so callers
 * need not look at errno.
 */
#include "platform/process/fd_io.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "platform/process/monotonic_time.h"

namespace dozey {

namespace {

// A blocking descriptor that polls writable takes at least this much without blocking.
constexpr std::size_t kBlockingChunk = 256;

short PollFor(int fd, short events, int timeout_ms) {
  pollfd entry{fd, events, 0};
  for (;;) {
    const int ready = poll(&entry, 1, timeout_ms);
    if (ready > 0) return entry.revents;
    if (ready == 0) return 0;
    // A failed poll is reported as POLLERR, which holds neither POLLIN nor POLLOUT, so the callers
    // treat the descriptor as ended or gone.
    if (errno != EINTR) return POLLERR;
  }
}

int MillisecondsUntil(double deadline) {
  const double left = deadline - MonotonicNow();
  // Rounded up, so 0.4 ms left polls for 1 ms instead of giving up early. Past the deadline the
  // result is 0, which still allows one immediate look.
  return left > 0 ? static_cast<int>(std::ceil(left * 1000.0)) : 0;
}

}  // namespace

ReadResult ReadWaiting(const Descriptor& from, char* buffer, std::size_t size) {
  if (!from.valid()) return {ReadOutcome::Ended, 0};
  if (!from.nonblocking() && !from.socket()) {
    const short revents = PollFor(from.fd(), POLLIN, 0);
    if (revents == 0) return {};
    // Data that arrived before a hang-up shows POLLIN beside POLLHUP and is still read; only a
    // hang-up with nothing left to read ends here.
    if (!(revents & POLLIN)) return {ReadOutcome::Ended, 0};
  }
  for (;;) {
    const ssize_t n = from.socket() ? recv(from.fd(), buffer, size, MSG_DONTWAIT)
                                    : read(from.fd(), buffer, size);
    if (n > 0) return {ReadOutcome::Bytes, static_cast<std::size_t>(n)};
    if (n == 0) return {ReadOutcome::Ended, 0};
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return {};
    return {ReadOutcome::Ended, 0};
  }
}

WriteResult WriteWithin(const Descriptor& to, std::string_view bytes, double seconds) {
  WriteResult result;
  if (!to.valid()) return {0, true};
  // One deadline covers the whole call, however many pieces the bytes go out in.
  const double deadline = MonotonicNow() + seconds;
  while (result.written < bytes.size()) {
    const std::string_view rest = bytes.substr(result.written);
    std::size_t chunk = rest.size();
    if (!to.nonblocking()) {
      const short revents = PollFor(to.fd(), POLLOUT, MillisecondsUntil(deadline));
      if (revents == 0) return result;
      if (!(revents & POLLOUT)) return {result.written, true};
      // A larger write could block even after the poll, so 600 bytes go as 256, 256 and 88, with a
      // new poll before each.
      chunk = std::min(chunk, kBlockingChunk);
    }
    const ssize_t n = write(to.fd(), rest.data(), chunk);
    if (n > 0) {
      result.written += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const short revents = PollFor(to.fd(), POLLOUT, MillisecondsUntil(deadline));
      if (revents == 0) return result;
      if (!(revents & POLLOUT)) return {result.written, true};
      continue;
    }
    return {result.written, true};
  }
  return result;
}

namespace {

bool IsHangUp(int error) {
  return error == EIO || error == EPIPE || error == ENXIO || error == ECONNRESET ||
         error == ENOTCONN || error == ESHUTDOWN;
}

}  // namespace

WriteNowResult WriteNow(const Descriptor& to, std::string_view bytes) {
  if (!to.valid()) return {0, WriteOutcome::Failed};
  if (bytes.empty()) return {};
  std::size_t chunk = bytes.size();
  if (!to.nonblocking() && !to.socket()) {
    const short revents = PollFor(to.fd(), POLLOUT, 0);
    if (revents == 0) return {0, WriteOutcome::NoRoom};
    // Tested before the missing POLLOUT, because a bad descriptor is a failure and not the other
    // side leaving.
    if (revents & POLLNVAL) return {0, WriteOutcome::Failed};
    if (!(revents & POLLOUT)) return {0, WriteOutcome::Gone};
    chunk = std::min(chunk, kBlockingChunk);
  }
  for (;;) {
    const ssize_t n = to.socket()
                          ? send(to.fd(), bytes.data(), chunk, MSG_DONTWAIT | MSG_NOSIGNAL)
                          : write(to.fd(), bytes.data(), chunk);
    if (n > 0) return {static_cast<std::size_t>(n), WriteOutcome::Written};
    if (n == 0) return {0, WriteOutcome::Failed};
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return {0, WriteOutcome::NoRoom};
    return {0, IsHangUp(errno) ? WriteOutcome::Gone : WriteOutcome::Failed};
  }
}

bool HungUp(int fd) {
  if (fd < 0) return true;
  // POLLRDHUP: a socket whose peer has closed; a terminal or a pipe shows POLLHUP instead.
  return (PollFor(fd, POLLRDHUP, 0) & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace dozey
