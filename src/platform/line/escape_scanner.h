#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace dozey {

// Finds the escape sequences in a stream of bytes, one byte at a time, by the grammar
// terminals speak (ECMA-48 with xterm's additions), so a reader can tell the text from the
// sequences without a state machine of its own:
//   CSI  ESC [, parameter and intermediate bytes (0x20 to 0x3F), one final byte (0x40 to 0x7E)
//   SS3  ESC O, parameter bytes, one final byte
//   OSC  ESC ] up to BEL or ST (ESC \); DCS ESC P, SOS ESC X, PM ESC ^, APC ESC _ up to ST
//   the Linux console's F1 to F5, ESC [ [ and one byte
//   ESC and any other byte (Alt and a key from a keyboard, ESC 7 on a screen)
// From a keyboard also come X10 mouse reports (ESC [ M and three raw bytes) and the markers
// around pasted text (ESC [200~ and ESC [201~); the pasted text itself is text.
// Only 7-bit sequences count: bytes from 128 on are code page 437 characters. A byte that no
// sequence may hold cuts the one begun short and stands on its own; an ESC starts a new one.
class EscapeScanner {
 public:
  enum class Stream { Keys, Screen };

  enum class Kind {
    None,
    Escape,        // ESC alone: a pause, a control byte or another ESC came next
    EscapeAndKey,  // ESC and one byte
    Csi,
    Ss3,
    LinuxKey,
    String,        // OSC, DCS, SOS, PM or APC
    Mouse,
    Paste,         // either marker
  };

  // The longest sequence kept whole; a longer one is known by its first bytes only.
  static constexpr std::size_t kKept = 32;

  struct Sequence {
    Kind kind = Kind::None;
    bool cut_short = false;  // ended by a pause or by a byte that does not belong to it
    bool whole = true;       // `bytes` holds all of it
    std::string_view bytes;  // ESC first; valid until the next byte is fed

    char Final() const { return bytes.empty() ? '\0' : bytes.back(); }
    // The bytes between the introducer (ESC [ or ESC O) and the final byte.
    std::string_view Parameters() const;
  };

  struct Step {
    Sequence ended;     // the sequence this byte ended or cut short; kind None when none
    bool text = false;  // the byte itself is text, outside any sequence
  };

  explicit EscapeScanner(Stream stream) : stream_(stream) {}

  Step Feed(unsigned char byte);
  // Nothing more came for a moment: a lone ESC is Escape, any other sequence begun is cut
  // short here, so a broken one never holds the bytes after it.
  Sequence Pause();
  bool InSequence() const { return state_ != State::Text; }
  void Clear();

 private:
  enum class State { Text, Escape, CsiStart, Csi, Ss3, LinuxKey, Mouse, String, StringEnd };

  void Start(unsigned char byte, Step& step);  // a byte read as if no sequence were begun
  void AfterEscape(unsigned char byte, Step& step);
  void Keep(unsigned char byte);
  Sequence End(Kind kind, bool cut_short);
  Kind KindOfState() const;

  Stream stream_;
  State state_ = State::Text;
  bool string_ends_at_bell_ = false;  // an OSC
  int mouse_bytes_left_ = 0;
  std::array<char, kKept> kept_{};
  std::size_t length_ = 0;           // bytes of the sequence so far
  std::array<char, kKept> ended_{};  // the first bytes of the sequence last ended
};

}  // namespace dozey
