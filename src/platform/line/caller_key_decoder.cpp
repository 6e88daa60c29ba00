#include "platform/line/caller_key_decoder.h"

namespace dozey {

namespace {

constexpr unsigned char kEscape = 27;
constexpr unsigned char kDelete = 127;
// A longer sequence is still one key; only its first bytes are kept.
constexpr std::size_t kLongestKept = 32;

bool IsParameter(unsigned char byte) { return byte >= 0x20 && byte <= 0x3F; }
bool IsFinal(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }

}  // namespace

void CallerKeyDecoder::Feed(unsigned char byte) {
  if (sequence_.empty()) {
    FeedPlain(byte);
  } else {
    FeedSequence(byte);
  }
}

void CallerKeyDecoder::InputIdle() {
  if (!sequence_.empty()) EndSequence();
}

std::string CallerKeyDecoder::TakeKey() {
  if (keys_.empty()) return "";
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void CallerKeyDecoder::Clear() {
  sequence_.clear();
  after_cr_ = false;
  keys_.clear();
}

void CallerKeyDecoder::FeedPlain(unsigned char byte) {
  const bool after_cr = after_cr_;
  after_cr_ = byte == '\r';
  if (byte == kEscape) {
    sequence_.assign(1, static_cast<char>(kEscape));
  } else if ((byte == '\n' || byte == '\0') && after_cr) {
    return;
  } else if (byte == '\n') {
    keys_.emplace_back("\r");
  } else if (byte == kDelete) {
    keys_.emplace_back("\b");
  } else {
    keys_.emplace_back(1, static_cast<char>(byte));
  }
}

void CallerKeyDecoder::FeedSequence(unsigned char byte) {
  if (sequence_.size() == 1 && byte != '[' && byte != 'O') {
    // ESC and then a key of its own: the Escape key, then that key.
    EndSequence();
    FeedPlain(byte);
    return;
  }
  // The Linux console's F1 to F5 are ESC [ [ and a letter.
  const bool opens = sequence_.size() == 1 || (sequence_ == "\x1b[" && byte == '[');
  if (opens || IsParameter(byte) || IsFinal(byte)) {
    if (sequence_.size() < kLongestKept) sequence_ += static_cast<char>(byte);
    if (!opens && IsFinal(byte)) EndSequence();
    return;
  }
  // A byte no sequence holds cuts it short; the byte is a key of its own.
  EndSequence();
  FeedPlain(byte);
}

void CallerKeyDecoder::EndSequence() {
  keys_.push_back(std::move(sequence_));
  sequence_.clear();
}

}  // namespace dozey
