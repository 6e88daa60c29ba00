#include "platform/line/receive_buffer.h"

#include "platform/process/fd_io.h"

namespace dozey {

namespace {

constexpr std::size_t kChunk = 4096;
// Discarding stops after this much, so a caller who never stops sending cannot hold it up.
constexpr int kMostChunksDiscarded = 64;

}  // namespace

int ReceiveBuffer::Take(const Descriptor& from, bool& ended) {
  if (next_ == bytes_.size() && (emptied_ || !Fill(from, ended))) return -1;
  return static_cast<unsigned char>(bytes_[next_++]);
}

void ReceiveBuffer::Discard(const Descriptor& from, bool& ended) {
  for (int i = 0; i < kMostChunksDiscarded && Fill(from, ended); ++i) {
  }
  bytes_.clear();
  next_ = 0;
}

bool ReceiveBuffer::Fill(const Descriptor& from, bool& ended) {
  if (ended) return false;
  char chunk[kChunk];
  const ReadResult read = ReadWaiting(from, chunk, sizeof chunk);
  if (read.outcome == ReadOutcome::Ended) ended = true;
  // A read that took less than it could found the line empty behind it.
  emptied_ = read.count < sizeof chunk;
  if (read.outcome != ReadOutcome::Bytes) return false;
  bytes_.assign(chunk, read.count);
  next_ = 0;
  return true;
}

}  // namespace dozey
