#include <algorithm>
#include <limits>

#include "terminal/terminal.h"

namespace dozey {

namespace {

// A terminal sends a cursor or function key in one burst, but a slow line brings it a byte
// at a time (a thirtieth of a second apart at 300 bit/s): an ESC is the Escape key itself
// once nothing has followed it for this long.
constexpr double kCallerEscapeSeconds = 0.25;

}  // namespace

std::string Terminal::GetKey() {
  std::string key = console_->ReadKey();
  // Keys typed after a sysop's key have been read already: they wait for no new input.
  while (SysopKey(key)) key = console_->ReadKey();
  if (key.empty() && !LocalVisit()) return ReadRemoteKey();
  return key;
}

// Callers' terminals send a key as one or more bytes: Enter as CR, CR LF, CR NUL or LF, a
// cursor key as an escape sequence. The bytes that have come are decoded until they make a
// key; an ESC with nothing after it is the Escape key once the escape time has passed.
std::string Terminal::ReadRemoteKey() {
  CarrierCheck(false);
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
  CarrierCheck(false);
  std::string key = GetKey();
  if (!key.empty()) KeyCame();
  CheckTime();
  CheckIdle();
  return key;
}

void Terminal::PurgeInput() {
  link_->Purge();
  caller_keys_.Clear();
}

std::string Terminal::HotKeyPrompt(std::string_view echo, std::string_view prompt,
                                   std::string_view allowed) {
  return editor_.HotKey(echo, prompt, allowed);
}

std::string Terminal::InputLine(std::string_view echo, std::string_view prompt, int length,
                                std::string_view allowed) {
  return editor_.FramedLine(echo, prompt, length, allowed);
}

std::string Terminal::TimedInputLine(std::string_view echo, int timeout_seconds, int maximum) {
  return editor_.TimedLine(echo, timeout_seconds, maximum);
}

}  // namespace dozey
