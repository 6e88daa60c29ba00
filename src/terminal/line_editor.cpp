/*
 * Reads a caller's answer key by key through term_, which supplies the keys, the clock and the
 * screen. HotKey and FramedLine draw on AcceptedKey, which drops keys outside the accepted set,
 * while TimedLine polls for itself because it has a deadline to watch. Both line readers hand the
 * keys they keep to EditLine, which alone changes the buffer, and return once it reports Enter.
 */
#include "terminal/line_editor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "terminal/text.h"

namespace dozey {

namespace {

constexpr std::string_view kBackspaceKey("\b", 1);
constexpr std::string_view kReturnKey("\r", 1);

bool Accepted(const std::string& key, std::string_view accepted) {
  // An empty key must be ruled out first, since find would match it at position 0.
  return !key.empty() && accepted.find(key) != std::string_view::npos;
}

bool IsIgnoredControl(const std::string& key) {
  return key.size() == 1 && (key[0] == kControlCKey || key[0] == kEscape || key[0] == kTab);
}

// Bytes that would split or garble a line of the shared news file; a timed line refuses
// them like ESC and TAB. Code page 437 letters and graphics (128 and above) stay.
bool IsForbiddenInTimedLine(const std::string& key) {
  // Where char is signed, bytes from 128 up would be negative and count as below 32 without this
  // cast.
  const unsigned char c = static_cast<unsigned char>(key[0]);
  return key.size() == 1 && (c < 32 || c == 127) && c != 8 && c != 13;
}

}  // namespace

std::string LineEditor::AcceptedKey(std::string_view accepted) {
  for (;;) {
    std::string key = term_.PollKey();
    if (Accepted(key, accepted)) return key;
    // Only an empty poll waits; after a refused key the next one may be there already.
    if (key.empty()) term_.WaitForKey(std::numeric_limits<double>::infinity());
  }
}

std::string LineEditor::HotKey(std::string_view echo, std::string_view prompt,
                               std::string_view allowed) {
  std::string accepted(allowed);
  if (accepted.empty()) accepted = std::string(kInputChars) + "\b\r";
  term_.PrintText(std::string(prompt) + " ");
  const std::string key = AcceptedKey(accepted);
  term_.PrintText(echo.empty() ? std::string_view(key) : echo);
  term_.NewLine();
  return key;
}

std::string LineEditor::FramedLine(std::string_view echo, std::string_view prompt, int length,
                                   std::string_view allowed) {
  const std::string accepted =
      std::string(allowed.empty() ? kInputChars : allowed) + "\b\r";
  const int visible = static_cast<int>(StripCodes(prompt).size());
  // Blanks, brackets and dashes must fit 80 columns: a 20-column prompt cuts a length of 70 to 58,
  // and 20 + 58 + 2 = 80.
  if (78 - visible < length) length = std::max(0, 78 - visible);
  if (length < 0) length = 0;
  if (length != 0) {
    // The literal is split because "\x039" would read as one hex escape.
    term_.PrintText(std::string(visible, ' ') + "\x03" "9(" + std::string(length, '-') +
                    ")\x03" "0");
  }
  term_.NewLine();
  term_.PrintText(std::string(prompt) + " ");

  const std::size_t maximum = length == 0 ? 1024 : static_cast<std::size_t>(length);
  std::string buffer;
  for (;;) {
    const std::string key = AcceptedKey(accepted);
    if (buffer.size() >= maximum && key != kBackspaceKey && key != kReturnKey) continue;
    if (IsIgnoredControl(key)) continue;
    if (EditLine(buffer, key, echo)) return buffer;
  }
}

bool LineEditor::EditLine(std::string& buffer, const std::string& key, std::string_view echo) {
  if (key == kBackspaceKey) {
    // With nothing typed, erasing would eat into the prompt.
    if (!buffer.empty()) {
      buffer.pop_back();
      term_.EraseBack(1);
    }
    return false;
  }
  if (echo.empty()) {
    term_.PrintText(key);
  } else if (key == kReturnKey) {
    term_.NewLine();
  } else {
    term_.PrintText(echo);
  }
  if (key == kReturnKey) return true;
  buffer += key;
  return false;
}

std::string LineEditor::TimedLine(std::string_view echo, int timeout_seconds, int maximum) {
  const std::size_t limit = maximum <= 0 ? 1024 : static_cast<std::size_t>(maximum);
  std::string buffer;
  for (;;) {
    // Every handled key, even a refused one, starts the time-out again.
    const double deadline = std::round(term_.Now()) + timeout_seconds;
    std::string key;
    for (;;) {
      // Text typed so far is dropped here. The rounded start shifts the end by up to half a
      // second: from 10.4 with 30 seconds it falls at 40.
      if (deadline <= term_.Now()) return "";
      key = term_.PollKey();
      if (!key.empty()) break;
      term_.WaitForKey(deadline);
    }
    if (key.size() > 1 || IsIgnoredControl(key) || IsForbiddenInTimedLine(key) ||
        (buffer.size() >= limit && key != kBackspaceKey && key != kReturnKey)) {
      term_.RingBell();
      continue;
    }
    if (EditLine(buffer, key, echo)) return buffer;
  }
}

}  // namespace dozey
