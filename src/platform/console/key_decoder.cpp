#include "platform/console/key_decoder.h"

#include <algorithm>

#include "platform/line/cp437.h"

namespace dozey {

namespace {

constexpr unsigned char kEscape = 27;
constexpr std::size_t kLongestSequence = 16;
// No key has a number this high; a longer number stops growing here instead of overflowing.
constexpr int kNoKeyNumber = 1000;

std::string Extended(char scan_code) { return std::string{'\0', scan_code}; }

// The PC scan code of a key named by the last byte of a sequence (ESC [ A, ESC O P ...).
char ScanCodeOfFinal(char final) {
  switch (final) {
    case 'A': return 'H';  // up
    case 'B': return 'P';  // down
    case 'C': return 'M';  // right
    case 'D': return 'K';  // left
    case 'H': return 'G';  // Home
    case 'F': return 'O';  // End
    case 'P': return ';';  // F1
    case 'Q': return '<';  // F2
    case 'R': return '=';  // F3
    case 'S': return '>';  // F4
    default: return 0;
  }
}

// The PC scan code of a key sent as ESC [ n ~.
char ScanCodeOfNumber(int n) {
  switch (n) {
    case 1: case 7: return 'G';  // Home
    case 2: return 'R';          // Ins
    case 3: return 'S';          // Del
    case 4: case 8: return 'O';  // End
    case 5: return 'I';          // PgUp
    case 6: return 'Q';          // PgDn
    case 11: case 12: case 13: case 14: case 15: return static_cast<char>(';' + n - 11);
    case 17: case 18: case 19: case 20: case 21: return static_cast<char>('@' + n - 17);
    default: return 0;
  }
}

bool IsParameter(unsigned char byte) { return byte >= 0x20 && byte <= 0x3F; }
bool IsFinal(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }

}  // namespace

void KeyDecoder::Feed(std::string_view bytes) {
  for (char c : bytes) Push(static_cast<unsigned char>(c));
}

void KeyDecoder::InputIdle() {
  if (escape_.size() == 1) Emit(std::string(1, static_cast<char>(kEscape)));
  escape_.clear();
  escape_too_long_ = false;
  utf8_wanted_ = 0;
}

std::string KeyDecoder::TakeKey() {
  if (keys_.empty()) return "";
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void KeyDecoder::Push(unsigned char byte) {
  if (!escape_.empty()) {
    PushEscape(byte);
  } else if (utf8_wanted_ > 0) {
    PushUtf8(byte);
  } else {
    PushPlain(byte);
  }
}

void KeyDecoder::PushPlain(unsigned char byte) {
  const bool after_cr = after_cr_;
  after_cr_ = false;
  if (byte == kEscape) {
    escape_.assign(1, static_cast<char>(kEscape));
  } else if (byte == 127) {
    Emit("\b");
  } else if (byte == '\r') {
    after_cr_ = true;
    Emit("\r");
  } else if (byte == '\n') {
    if (!after_cr) Emit("\r");
  } else if (byte >= 128 && utf8_) {
    // A lead byte starts a character; a stray continuation or invalid byte is dropped.
    if (byte >= 0xC2 && byte <= 0xDF) {
      utf8_character_ = byte & 0x1F;
      utf8_wanted_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      utf8_character_ = byte & 0x0F;
      utf8_wanted_ = 2;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      utf8_character_ = byte & 0x07;
      utf8_wanted_ = 3;
    }
  } else {
    Emit(std::string(1, static_cast<char>(byte)));
  }
}

void KeyDecoder::PushUtf8(unsigned char byte) {
  if ((byte & 0xC0) != 0x80) {
    utf8_wanted_ = 0;
    PushPlain(byte);
    return;
  }
  utf8_character_ = (utf8_character_ << 6) | (byte & 0x3F);
  if (--utf8_wanted_ > 0) return;
  // A character that code page 437 cannot show is no key.
  const int pc_byte = Cp437Byte(utf8_character_);
  if (pc_byte >= 128) Emit(std::string(1, static_cast<char>(pc_byte)));
}

void KeyDecoder::PushEscape(unsigned char byte) {
  if (escape_.size() == 1) {
    if (byte == '[' || byte == 'O') {
      escape_ += static_cast<char>(byte);
    } else if (byte < 0x20 || byte == 127) {
      // ESC followed by a control key: two keys.
      Emit(std::string(1, static_cast<char>(kEscape)));
      escape_.clear();
      PushPlain(byte);
    } else {
      // Alt and a key: the PC would give a scan code, never the plain character.
      escape_.clear();
    }
    return;
  }
  const bool linux_function_key = escape_ == "\x1b[[";
  if (linux_function_key || IsFinal(byte)) {
    if (escape_ == "\x1b[" && byte == '[') {
      escape_ += '[';
      return;
    }
    escape_ += static_cast<char>(byte);
    FinishEscape();
    return;
  }
  if (IsParameter(byte)) {
    if (escape_.size() < kLongestSequence) {
      escape_ += static_cast<char>(byte);
    } else {
      escape_too_long_ = true;
    }
    return;
  }
  // Not part of any sequence: what was begun is dropped and the byte stands on its own.
  escape_.clear();
  escape_too_long_ = false;
  Push(byte);
}

void KeyDecoder::FinishEscape() {
  const std::string sequence = std::move(escape_);
  const bool too_long = escape_too_long_;
  escape_.clear();
  escape_too_long_ = false;
  if (too_long) return;

  const char final = sequence.back();
  char scan_code = 0;
  if (sequence.size() == 4 && sequence.compare(0, 3, "\x1b[[") == 0) {
    // The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
    if (final >= 'A' && final <= 'E') scan_code = static_cast<char>(';' + (final - 'A'));
  } else if (sequence[1] == '[' && final == '~') {
    int number = 0;
    for (std::size_t i = 2; i + 1 < sequence.size() && sequence[i] >= '0' && sequence[i] <= '9';
         ++i) {
      number = std::min(number * 10 + (sequence[i] - '0'), kNoKeyNumber);
    }
    scan_code = ScanCodeOfNumber(number);
  } else {
    scan_code = ScanCodeOfFinal(final);
  }
  if (scan_code != 0) Emit(Extended(scan_code));
}

}  // namespace dozey
