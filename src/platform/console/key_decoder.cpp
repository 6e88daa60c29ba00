#include "platform/console/key_decoder.h"

#include <algorithm>

#include "platform/line/cp437.h"

namespace dozey {

namespace {

constexpr unsigned char kEscape = 27;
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

// The PC's Alt and a key: byte 0 and the scan code of Alt with that key, whichever shift it
// was typed with; Alt and Space is a plain space. A key the PC has no such code for is none.
std::string AltKey(char key) {
  if (key == ' ') return " ";
  constexpr std::string_view kShifted = "~!@#$%^&*()_+{}|:\"<>?";
  constexpr std::string_view kUnshifted = "`1234567890-=[]\\;',./";
  if (const std::size_t at = kShifted.find(key); at != std::string_view::npos) {
    key = kUnshifted[at];
  }
  if (key >= 'A' && key <= 'Z') key = static_cast<char>(key - 'A' + 'a');
  // The keys of each row of the keyboard have scan codes in a run.
  struct Row {
    std::string_view keys;
    int first_scan_code;
  };
  constexpr Row kRows[] = {{"qwertyuiop[]", 0x10},
                           {"asdfghjkl;'`", 0x1E},
                           {"\\zxcvbnm,./", 0x2B},
                           {"1234567890-=", 0x78}};
  for (const Row& row : kRows) {
    const std::size_t at = row.keys.find(key);
    if (at != std::string_view::npos) {
      return Extended(static_cast<char>(row.first_scan_code + static_cast<int>(at)));
    }
  }
  return "";
}

// The PC scan code of a cursor, editing or function key's sequence; 0 for none.
char ScanCodeOf(const EscapeScanner::Sequence& sequence) {
  using Kind = EscapeScanner::Kind;
  if (sequence.cut_short || !sequence.whole) return 0;
  const char final = sequence.Final();
  if (sequence.kind == Kind::LinuxKey) {
    // The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
    return final >= 'A' && final <= 'E' ? static_cast<char>(';' + (final - 'A')) : 0;
  }
  if (sequence.kind == Kind::Ss3) return ScanCodeOfFinal(final);
  if (sequence.kind != Kind::Csi) return 0;
  if (final != '~') return ScanCodeOfFinal(final);
  int number = 0;
  for (const char c : sequence.Parameters()) {
    if (c < '0' || c > '9') break;
    number = std::min(number * 10 + (c - '0'), kNoKeyNumber);
  }
  return ScanCodeOfNumber(number);
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes) {
  for (char c : bytes) Push(static_cast<unsigned char>(c));
}

void KeyDecoder::InputIdle() {
  Take(scanner_.Pause());
  utf8_wanted_ = 0;
}

std::string KeyDecoder::TakeKey() { return keys_.Take(); }

void KeyDecoder::Push(unsigned char byte) {
  const EscapeScanner::Step step = scanner_.Feed(byte);
  Take(step.ended);
  if (!step.text) {
    after_cr_ = false;
    utf8_wanted_ = 0;
  } else if (utf8_wanted_ > 0) {
    PushUtf8(byte);
  } else {
    PushPlain(byte);
  }
}

void KeyDecoder::PushPlain(unsigned char byte) {
  const bool after_cr = after_cr_;
  after_cr_ = false;
  if (byte == 127) {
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

void KeyDecoder::Take(const EscapeScanner::Sequence& sequence) {
  using Kind = EscapeScanner::Kind;
  if (sequence.kind == Kind::Escape) {
    Emit(std::string(1, static_cast<char>(kEscape)));
  } else if (sequence.kind == Kind::EscapeAndKey ||
             (sequence.cut_short && sequence.bytes.size() == 2)) {
    // ESC [, ESC O or ESC P with nothing after them was Alt and that key.
    std::string key = AltKey(sequence.bytes[1]);
    if (!key.empty()) Emit(std::move(key));
  } else if (const char scan_code = ScanCodeOf(sequence); scan_code != 0) {
    Emit(Extended(scan_code));
  }
}

}  // namespace dozey
