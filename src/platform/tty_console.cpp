/*
 * Runs a terminal as screen and keyboard: written bytes pass through the filter to the screen, and
 * keys come from the reader. Once a write finds the screen gone, later writes return at once and
 * Gone stays true.
 */
#include "platform/tty_console.h"

#include "platform/fd_io.h"

namespace dozey {

namespace {

// How long a write may wait for a screen that is slow to take it before the rest is dropped.
constexpr double kScreenPatience = 0.5;

}  // namespace

// had_keyboard_ is worked out from keys_, which must therefore stay declared before it.
TtyConsole::TtyConsole(Descriptor keys, Descriptor screen, bool utf8)
    : keys_(std::move(keys), utf8),
      had_keyboard_(keys_.fd() >= 0),
      screen_(std::move(screen)),
      filter_(utf8) {
  screen_settings_ = TerminalSettings::Change(screen_.fd(), MakeRawConsole);
  // A keyboard on the screen's own terminal is already raw; a second guard would save the raw
  // settings as the old ones.
  if (keys_.fd() >= 0 && !SameDevice(keys_.fd(), screen_.fd())) {
    keyboard_settings_ = TerminalSettings::Change(keys_.fd(), MakeRawConsole);
  }
}

TtyConsole::~TtyConsole() { Restore(); }

void TtyConsole::Write(std::string_view bytes) {
  if (screen_gone_ || bytes.empty()) return;
  const std::string shown = filter_.Filter(bytes);
  if (WriteWithin(screen_, shown, kScreenPatience).gone) screen_gone_ = true;
}

std::string TtyConsole::ReadKey() { return keys_.ReadKey(); }

double TtyConsole::KeyDueIn() { return keys_.KeyDueIn(); }

bool TtyConsole::Gone() {
  return screen_gone_ || !had_keyboard_ || keys_.Ended() || (keys_.fd() >= 0 && HungUp(keys_.fd()));
}

// The guards are kept, so a repeat relies on each one restoring only once.
void TtyConsole::Restore() {
  if (keyboard_settings_) keyboard_settings_->Restore();
  if (screen_settings_) screen_settings_->Restore();
}

}  // namespace dozey
