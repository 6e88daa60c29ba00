/*
 * Sorts incoming bytes into keys: the scanner separates escape sequences from text, FeedPlain
 * handles the text, Take handles sequences that ended or were cut short, and both add to the one
 * queue that TakeKey empties.
 */
#include "platform/line/caller_key_decoder.h"

namespace dozey {

namespace {

constexpr char kEscape = 27;
constexpr unsigned char kDelete = 127;

}  // namespace

void CallerKeyDecoder::Feed(unsigned char byte) {
  const EscapeScanner::Step step = scanner_.Feed(byte);
  // Comes before the byte itself, so a sequence that this byte ended is queued ahead of it.
  Take(step.ended);
  if (step.text) {
    FeedPlain(byte);
  } else {
    // A sequence byte breaks the tie to an earlier CR, so an LF after the sequence is a new Enter.
    after_cr_ = false;
  }
}

void CallerKeyDecoder::InputIdle() { Take(scanner_.Pause()); }

std::string CallerKeyDecoder::TakeKey() { return keys_.Take(); }

void CallerKeyDecoder::Clear() {
  scanner_.Clear();
  after_cr_ = false;
  keys_.Clear();
}

void CallerKeyDecoder::FeedPlain(unsigned char byte) {
  const bool after_cr = after_cr_;
  after_cr_ = byte == '\r';
  if ((byte == '\n' || byte == '\0') && after_cr) return;
  if (byte == '\n') {
    keys_.Add("\r");
  } else if (byte == kDelete) {
    keys_.Add("\b");
  } else {
    keys_.Add(std::string(1, static_cast<char>(byte)));
  }
}

void CallerKeyDecoder::Take(const EscapeScanner::Sequence& sequence) {
  using Kind = EscapeScanner::Kind;
  switch (sequence.kind) {
    case Kind::Escape:
      keys_.Add(std::string(1, kEscape));
      break;
    case Kind::EscapeAndKey:
      keys_.Add(std::string(1, kEscape));
      // Goes through FeedPlain so that ESC and DEL become ESC and BS.
      FeedPlain(static_cast<unsigned char>(sequence.bytes[1]));
      break;
    case Kind::Csi:
    case Kind::Ss3:
    case Kind::LinuxKey:
      keys_.Add(std::string(sequence.bytes));
      break;
    default:
      break;
  }
}

}  // namespace dozey
