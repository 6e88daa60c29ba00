#include "platform/tty_console.h"

#include <algorithm>
#include <limits>

#include "platform/fd_io.h"
#include "platform/monotonic_time.h"

namespace dozey {

namespace {

// A terminal sends an escape sequence in one go; an ESC with nothing after it for this long
// is the Escape key itself.
constexpr double kEscapeSeconds = 0.03;

// How long a write may wait for a screen that is slow to take it before the rest is dropped.
constexpr double kScreenPatience = 0.5;

}  // namespace

TtyConsole::TtyConsole(Descriptor keys, Descriptor screen, bool utf8)
    : keys_(std::move(keys)), screen_(std::move(screen)), filter_(utf8), decoder_(utf8) {
  screen_settings_ = TerminalSettings::Change(screen_.fd(), MakeRawConsole);
  if (keys_.valid() && !SameDevice(keys_.fd(), screen_.fd())) {
    keyboard_settings_ = TerminalSettings::Change(keys_.fd(), MakeRawConsole);
  }
}

TtyConsole::~TtyConsole() { Restore(); }

void TtyConsole::Write(std::string_view bytes) {
  if (screen_gone_ || bytes.empty()) return;
  const std::string shown = filter_.Filter(bytes);
  if (WriteWithin(screen_, shown, kScreenPatience).gone) screen_gone_ = true;
}

std::string TtyConsole::ReadKey() {
  std::string key = decoder_.TakeKey();
  if (!key.empty() || !keys_.valid()) return key;

  char buffer[256];
  const ReadResult read = ReadWaiting(keys_, buffer, sizeof buffer);
  const double now = MonotonicNow();
  if (read.outcome == ReadOutcome::Bytes) {
    decoder_.Feed(std::string_view(buffer, read.count));
    last_key_byte_at_ = now;
  } else if (read.outcome == ReadOutcome::Ended) {
    // The keyboard is gone: no key will come, and its descriptor must not wake waits.
    keys_.Close();
    keyboard_gone_ = true;
    decoder_.InputIdle();
  } else if (decoder_.Holding() && now - last_key_byte_at_ >= kEscapeSeconds) {
    decoder_.InputIdle();
  }
  return decoder_.TakeKey();
}

double TtyConsole::KeyDueIn() {
  if (!decoder_.Holding()) return std::numeric_limits<double>::infinity();
  return std::max(0.0, last_key_byte_at_ + kEscapeSeconds - MonotonicNow());
}

bool TtyConsole::Gone() {
  return screen_gone_ || keyboard_gone_ || (keys_.valid() && HungUp(keys_.fd()));
}

void TtyConsole::Restore() {
  if (keyboard_settings_) keyboard_settings_->Restore();
  if (screen_settings_) screen_settings_->Restore();
}

}  // namespace dozey
