/*
 * Splits a byte stream into text and escape sequences with a state machine that Feed moves on by
 * one byte. Start and AfterEscape choose the state, Keep stores the bytes, and End reports the
 * sequence and returns to Text. One step can carry both an ended sequence and text, as when a
 * carriage return cuts ESC [ 1 short; the ended sequence came first. Pause settles what a silence
 * leaves open.
 */
#include "platform/line/escape_scanner.h"

#include <algorithm>

namespace dozey {

namespace {

constexpr unsigned char kEscapeByte = 0x1b;
constexpr unsigned char kBell = 0x07;
constexpr int kMouseReportBytes = 3;
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";

bool IsParameterOrIntermediate(unsigned char byte) { return byte >= 0x20 && byte <= 0x3F; }
bool IsFinal(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }
bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

}  // namespace

std::string_view EscapeScanner::Sequence::Parameters() const {
  // For ESC [ 1 ; 5 A, six bytes, this gives the three in between, 1;5. The last byte kept counts
  // as the final one, so the result holds only for a whole sequence not cut short.
  return bytes.size() < 3 ? std::string_view() : bytes.substr(2, bytes.size() - 3);
}

EscapeScanner::Step EscapeScanner::Feed(unsigned char byte) {
  Step step;
  switch (state_) {
    case State::Text:
      Start(byte, step);
      break;
    case State::Escape:
      AfterEscape(byte, step);
      break;
    case State::StringEnd:
      // ESC \ is the string terminator, already counted; anything else begins anew.
      state_ = State::Text;
      if (byte != '\\') {
        Keep(kEscapeByte);
        AfterEscape(byte, step);
      }
      break;
    case State::CsiStart:
      if (byte == '[') {
        Keep(byte);
        state_ = State::LinuxKey;
        break;
      }
      // On a screen ESC [ M is complete as it stands, so only keys wait for three more bytes.
      if (byte == 'M' && stream_ == Stream::Keys) {
        Keep(byte);
        state_ = State::Mouse;
        mouse_bytes_left_ = kMouseReportBytes;
        break;
      }
      // The byte after ESC [ may already be a parameter or the final byte, so the same byte is
      // judged below.
      state_ = State::Csi;
      [[fallthrough]];
    case State::Csi:
    case State::Ss3:
      if (IsParameterOrIntermediate(byte)) {
        Keep(byte);
      } else if (IsFinal(byte)) {
        Keep(byte);
        step.ended = End(KindOfState(), false);
        const bool marker = step.ended.bytes == kPasteStart || step.ended.bytes == kPasteEnd;
        if (marker && stream_ == Stream::Keys) step.ended.kind = Kind::Paste;
      } else {
        step.ended = End(KindOfState(), true);
        Start(byte, step);
      }
      break;
    case State::LinuxKey:
      if (IsControl(byte) || byte >= 0x80) {
        step.ended = End(Kind::LinuxKey, true);
        Start(byte, step);
      } else {
        Keep(byte);
        step.ended = End(Kind::LinuxKey, false);
      }
      break;
    case State::Mouse:
      // Any value belongs to the report, even an ESC, so nothing is checked.
      Keep(byte);
      if (--mouse_bytes_left_ == 0) step.ended = End(Kind::Mouse, false);
      break;
    case State::String:
      if (byte == kEscapeByte) {
        // An ESC ends the string: the start of its ST, or of a sequence of its own.
        step.ended = End(Kind::String, false);
        // Set after End, whose Clear puts the state back to Text.
        state_ = State::StringEnd;
      } else {
        Keep(byte);
        if (byte == kBell && string_ends_at_bell_) step.ended = End(Kind::String, false);
      }
      break;
  }
  return step;
}

EscapeScanner::Sequence EscapeScanner::Pause() {
  if (state_ == State::Text) return {};
  if (state_ == State::StringEnd) {
    // The string was reported when its ESC came, so nothing is left to return.
    Clear();
    return {};
  }
  if (state_ == State::Escape) return End(Kind::Escape, false);
  return End(KindOfState(), true);
}

void EscapeScanner::Clear() {
  state_ = State::Text;
  length_ = 0;
}

void EscapeScanner::Start(unsigned char byte, Step& step) {
  if (byte == kEscapeByte) {
    Keep(byte);
    state_ = State::Escape;
  } else {
    step.text = true;
  }
}

void EscapeScanner::AfterEscape(unsigned char byte, Step& step) {
  if (IsControl(byte)) {
    step.ended = End(Kind::Escape, false);
    Start(byte, step);
    return;
  }
  Keep(byte);
  switch (byte) {
    case '[':
      state_ = State::CsiStart;
      break;
    case 'O':
      state_ = State::Ss3;
      break;
    case ']':
    case 'P':
    case 'X':
    case '^':
    case '_':
      state_ = State::String;
      string_ends_at_bell_ = byte == ']';
      break;
    default:
      step.ended = End(Kind::EscapeAndKey, false);
      break;
  }
}

void EscapeScanner::Keep(unsigned char byte) {
  if (length_ < kKept) kept_[length_] = static_cast<char>(byte);
  // Counts on past kKept, which is how End knows that a sequence of 40 bytes was kept only in
  // part.
  ++length_;
}

EscapeScanner::Sequence EscapeScanner::End(Kind kind, bool cut_short) {
  const std::size_t kept = std::min(length_, kKept);
  // Copied out because the byte that cuts a sequence short may be an ESC, which Start writes into
  // kept_ before the caller reads the view.
  std::copy_n(kept_.begin(), kept, ended_.begin());
  Sequence sequence{kind, cut_short, length_ <= kKept, std::string_view(ended_.data(), kept)};
  Clear();
  return sequence;
}

EscapeScanner::Kind EscapeScanner::KindOfState() const {
  switch (state_) {
    case State::Escape: return Kind::Escape;
    case State::Ss3: return Kind::Ss3;
    case State::LinuxKey: return Kind::LinuxKey;
    case State::Mouse: return Kind::Mouse;
    case State::String:
    case State::StringEnd: return Kind::String;
    default: return Kind::Csi;
  }
}

}  // namespace dozey
