#include <algorithm>
#include <cmath>
#include <limits>

#include "terminal/terminal.h"
#include "terminal/text.h"

namespace dozey {

namespace {

constexpr std::string_view kBackspaceKey("\b", 1);
constexpr std::string_view kReturnKey("\r", 1);
// A terminal sends a cursor or function key in one burst, but a slow line brings it a byte
// at a time (a thirtieth of a second apart at 300 bit/s): an ESC is the Escape key itself
// once nothing has followed it for this long.
constexpr double kCallerEscapeSeconds = 0.25;

bool Accepted(const std::string& key, std::string_view accepted) {
  return !key.empty() && accepted.find(key) != std::string_view::npos;
}

bool IsIgnoredControl(const std::string& key) {
  return key.size() == 1 && (key[0] == kControlC || key[0] == kEscape || key[0] == kTab);
}

// Bytes that would split or garble a line of the shared news file; a timed line refuses
// them like ESC and TAB. Code page 437 letters and graphics (128 and above) stay.
bool IsForbiddenInTimedLine(const std::string& key) {
  const unsigned char c = static_cast<unsigned char>(key[0]);
  return key.size() == 1 && (c < 32 || c == 127) && c != 8 && c != 13;
}

}  // namespace

std::string Terminal::GetKey() {
  std::string key = console_->ReadKey();
  if (key.empty() && !LocalMode) return ReadRemoteKey();
  return key;
}

// Callers' terminals send a key as one or more bytes: Enter as CR, CR LF, CR NUL or LF, a
// cursor key as an escape sequence. The bytes that have come are decoded until they make a
// key; an ESC with nothing after it is the Escape key once the escape time has passed.
std::string Terminal::ReadRemoteKey() {
  CheckCarrier();
  std::string key = caller_keys_.TakeKey();
  while (key.empty()) {
    const int byte = link_->ReadByte();
    if (byte < 0) {
      if (CallerKeyDueIn() == 0) caller_keys_.InputIdle();
      return caller_keys_.TakeKey();
    }
    caller_keys_.Feed(static_cast<unsigned char>(byte));
    caller_key_byte_at_ = clock_.MonotonicSeconds();
    key = caller_keys_.TakeKey();
  }
  return key;
}

double Terminal::CallerKeyDueIn() {
  if (!caller_keys_.Holding()) return std::numeric_limits<double>::infinity();
  return std::max(0.0, caller_key_byte_at_ + kCallerEscapeSeconds - clock_.MonotonicSeconds());
}

std::string Terminal::PollKey() {
  CheckCarrier();
  std::string key = GetKey();
  if (!key.empty()) KeyCame();
  CheckTime();
  CheckIdle();
  return key;
}

std::string Terminal::HotKeyPrompt(std::string_view echo, std::string_view prompt, int length,
                                   std::string_view allowed) {
  if (length != -1) return LineInput(echo, prompt, length, allowed);

  std::string accepted(allowed);
  if (accepted.empty()) accepted = std::string(kInputChars) + "\b\r";
  PrintText(std::string(prompt) + " ");
  std::string key;
  for (;;) {
    key = PollKey();
    if (Accepted(key, accepted)) break;
    if (key.empty()) WaitForInput(KeyWaitDeadline(time_limit_end_));
  }
  PrintText(echo.empty() ? std::string_view(key) : echo);
  NewLine();
  return key;
}

std::string Terminal::InputLine(std::string_view echo, std::string_view prompt, int length,
                                std::string_view allowed) {
  return LineInput(echo, prompt, length, allowed);
}

std::string Terminal::LineInput(std::string_view echo, std::string_view prompt, int length,
                                std::string_view allowed) {
  const std::string accepted =
      std::string(allowed.empty() ? kInputChars : allowed) + "\b\r";
  const int visible = static_cast<int>(StripCodes(prompt).size());
  if (78 - visible < length) length = std::max(0, 78 - visible);
  if (length < 0) length = 0;
  if (length != 0) {
    PrintText(std::string(visible, ' ') + "\x03" "9(" + std::string(length, '-') +
              ")\x03" "0");
  }
  NewLine();
  PrintText(std::string(prompt) + " ");

  const std::size_t maximum = length == 0 ? 1024 : static_cast<std::size_t>(length);
  std::string buffer;
  for (;;) {
    std::string key;
    for (;;) {
      key = PollKey();
      if (Accepted(key, accepted)) break;
      if (key.empty()) WaitForInput(KeyWaitDeadline(time_limit_end_));
    }
    if (buffer.size() >= maximum && key != kBackspaceKey && key != kReturnKey) continue;
    if (IsIgnoredControl(key)) continue;
    if (EditLine(buffer, key, echo)) return buffer;
  }
}

bool Terminal::EditLine(std::string& buffer, const std::string& key, std::string_view echo) {
  if (key == kBackspaceKey) {
    if (!buffer.empty()) {
      buffer.pop_back();
      EraseBack(1);
    }
    return false;
  }
  if (echo.empty()) {
    PrintText(key);
  } else if (key == kReturnKey) {
    NewLine();
  } else {
    PrintText(echo);
  }
  if (key == kReturnKey) return true;
  buffer += key;
  return false;
}

std::string Terminal::TimedInputLine(std::string_view echo, int timeout_seconds, int maximum) {
  const std::size_t limit = maximum <= 0 ? 1024 : static_cast<std::size_t>(maximum);
  std::string buffer;
  for (;;) {
    // Every handled key, even a refused one, starts the time-out again.
    const double start = std::round(clock_.MonotonicSeconds());
    const double deadline = start + timeout_seconds;
    std::string key;
    for (;;) {
      if (deadline <= clock_.MonotonicSeconds()) return "";
      key = PollKey();
      if (!key.empty()) break;
      WaitForInput(KeyWaitDeadline(std::min(deadline, time_limit_end_)));
    }
    if (key.size() > 1 || IsIgnoredControl(key) || IsForbiddenInTimedLine(key) ||
        (buffer.size() >= limit && key != kBackspaceKey && key != kReturnKey)) {
      RingBell();
      continue;
    }
    if (EditLine(buffer, key, echo)) return buffer;
  }
}

}  // namespace dozey
