#include "platform/console/tty_console.h"

#include "platform/line/escape_scanner.h"
#include "platform/process/fd_io.h"

namespace dozey {

namespace {

// How much a screen that takes nothing may have waiting. A visit's screen is a few kilobytes,
// so this is dozens of screens: a sysop who pauses the terminal for a while loses none.
constexpr std::size_t kMostHeld = 256 * 1024;

// At the end, how long what still waits may take to reach a slow screen.
constexpr double kLastBytesPatience = 2;

// A screen starts afresh at a clear, so the screens before it can go without leaving the
// screen wrong; the filter follows every clear with the cursor's move home.
constexpr std::string_view kClearScreen = "\x1b[2J";

// The whole screen scrolls again, the cursor staying where the visit left it.
constexpr std::string_view kWholeScreenScrolls = "\x1b" "7" "\x1b[r" "\x1b" "8";

// Cancels an escape sequence the screen was given only part of before the drop.
constexpr std::string_view kCancelSequence = "\x18";

bool IsColour(const EscapeScanner::Sequence& sequence) {
  return sequence.kind == EscapeScanner::Kind::Csi && !sequence.cut_short && sequence.whole &&
         sequence.Final() == 'm' &&
         sequence.Parameters().find_first_not_of("0123456789;") == std::string_view::npos;
}

// The last colour change in `bytes` (the program always sends a colour whole); "" for none.
std::string LastColour(std::string_view bytes) {
  EscapeScanner scanner(EscapeScanner::Stream::Screen);
  std::string colour;
  for (const char byte : bytes) {
    const EscapeScanner::Sequence ended = scanner.Feed(static_cast<unsigned char>(byte)).ended;
    if (IsColour(ended)) colour = ended.bytes;
  }
  return colour;
}

}  // namespace

TtyConsole::TtyConsole(Descriptor keys, Descriptor screen, bool utf8)
    : keys_(std::move(keys), utf8),
      had_keyboard_(keys_.fd() >= 0),
      screen_(std::move(screen)),
      filter_(utf8) {
  screen_settings_ = TerminalSettings::Change(screen_.fd(), MakeRawConsole);
  if (keys_.fd() >= 0 && !SameDevice(keys_.fd(), screen_.fd())) {
    keyboard_settings_ = TerminalSettings::Change(keys_.fd(), MakeRawConsole);
  }
}

TtyConsole::~TtyConsole() { Restore(); }

void TtyConsole::Write(std::string_view bytes) {
  if (screen_gone_) return;
  if (!bytes.empty()) Hold(filter_.Filter(bytes));
  FollowScrollRows();
  SendWhatFits();
}

void TtyConsole::FollowScrollRows() {
  if (filter_.ScrollRowsSet() == scroll_rows_set_ || !screen_settings_) return;
  scroll_rows_set_ = filter_.ScrollRowsSet();
  // A fault or a stop gives the shell the whole screen too.
  screen_settings_->SayFarewellOnGivingBack(scroll_rows_set_ ? kWholeScreenScrolls : "");
}

void TtyConsole::Hold(std::string shown) {
  if (waiting_for_clear_) {
    const std::size_t clear = shown.find(kClearScreen);
    const std::string colour = LastColour(std::string_view(shown).substr(0, clear));
    if (!colour.empty()) colour_dropped_ = colour;
    if (clear == std::string::npos) return;
    waiting_for_clear_ = false;
    held_ = std::string(kCancelSequence) + colour_dropped_ + shown.substr(clear);
    colour_dropped_.clear();
  } else {
    held_ += shown;
  }
  if (held_.size() > kMostHeld) DropOldestScreens();
}

void TtyConsole::DropOldestScreens() {
  const std::size_t newest = held_.rfind(kClearScreen);
  if (newest != std::string::npos && newest > kCancelSequence.size()) {
    const std::string colour = LastColour(std::string_view(held_).substr(0, newest));
    held_ = std::string(kCancelSequence) + colour + held_.substr(newest);
  }
  if (held_.size() <= kMostHeld) return;
  // Even the newest screen alone is too much: nothing is held until the next clear.
  const std::string colour = LastColour(held_);
  if (!colour.empty()) colour_dropped_ = colour;
  held_.clear();
  waiting_for_clear_ = true;
}

void TtyConsole::SendWhatFits() {
  std::size_t sent = 0;
  while (sent < held_.size()) {
    const WriteNowResult result = WriteNow(screen_, std::string_view(held_).substr(sent));
    if (result.outcome == WriteOutcome::Written) {
      sent += result.written;
    } else {
      if (result.outcome != WriteOutcome::NoRoom) {
        screen_gone_ = true;
        held_.clear();
        return;
      }
      break;
    }
  }
  held_.erase(0, sent);
}

int TtyConsole::HeldOutputFd() const {
  return !screen_gone_ && !held_.empty() ? screen_.fd() : -1;
}

std::string TtyConsole::ReadKey() { return keys_.ReadKey(); }

double TtyConsole::KeyDueIn() { return keys_.KeyDueIn(); }

bool TtyConsole::Gone() {
  return screen_gone_ || !had_keyboard_ || keys_.Ended() || (keys_.fd() >= 0 && HungUp(keys_.fd()));
}

void TtyConsole::Restore() {
  if (!ended_ && !screen_gone_) {
    ended_ = true;
    if (filter_.ScrollRowsSet()) held_ += kWholeScreenScrolls;
    // Whatever the visit left the colours and the cursor at, the shell's prompt comes next.
    held_ += filter_.AtFreshLine() ? "\x1b[0m" : "\x1b[0m\r\n";
    WriteWithin(screen_, held_, kLastBytesPatience);
    held_.clear();
  }
  if (keyboard_settings_) keyboard_settings_->Restore();
  if (screen_settings_) screen_settings_->Restore();
}

}  // namespace dozey
