#include "terminal/sysop_keys.h"

#include <optional>
#include <vector>

#include "terminal/text.h"

namespace dozey {

namespace {

// The PC's two-byte keys, byte 0 and the scan code, which no prompt takes.
constexpr std::string_view kAltH("\0#", 2);  // hang up the caller
constexpr std::string_view kAltC("\0.", 2);  // chat
constexpr std::string_view kUp("\0H", 2);    // five minutes more
constexpr std::string_view kDown("\0P", 2);  // five minutes less

constexpr double kTimeStep = 5 * 60;

constexpr int kSysopColour = 14;   // yellow
constexpr int kCallerColour = 11;  // light cyan
constexpr int kRowWidth = 80;

}  // namespace

// Who typed the letters at the end of the chat's row, so that each side's Backspace takes back
// only its own. A full row is done with: some terminals have wrapped at its end and some not,
// so a Backspace there could land anywhere.
struct SysopKeys::ChatRow {
  struct Run {
    int typist;  // the typist's colour
    int letters;
  };
  std::vector<Run> runs;
  int letters = 0;
  int last_colour = -1;
};

void SysopKeys::AtTheConsole() {
  at_console_ = true;
  clock_.WatchForTheSysop();
}

bool SysopKeys::Done(const std::string& key) {
  if (!at_console_ || key.size() != 2 || key[0] != '\0') return false;
  // On the way home, or once the time is up, the visit is no longer the sysop's to change.
  if (end_.HoldingOn() || end_.TimeExpiring() || end_.RunEnded()) return false;
  if (key == kAltH) term_.HangUpTheCaller();
  if (key == kAltC) {
    Chat();
  } else if (key == kUp || key == kDown) {
    clock_.AddTime(key == kUp ? kTimeStep : -kTimeStep);
    term_.CheckTime();
  } else {
    return false;
  }
  return true;
}

void SysopKeys::Chat() {
  const double began = clock_.Now();
  const std::optional<std::string> screen = screen_.Screen();
  term_.ClearScreen();
  term_.Locate(1, 1);
  term_.SetColor(15, 0);
  term_.PrintText("Your sysop has come to chat with you.");
  term_.NewLine();
  term_.NewLine();
  ChatRow row;
  for (;;) {
    term_.CheckCarrier();
    std::string key = term_.SysopsKey();
    if (key == kAltC || (key.size() == 1 && key[0] == kEscape)) break;
    if (!key.empty()) {
      ChatKey(key, kSysopColour, row);
      continue;
    }
    key = term_.CallersKey();
    if (!key.empty()) {
      ChatKey(key, kCallerColour, row);
      continue;
    }
    term_.WaitForEitherKey();
  }
  clock_.AddTime(clock_.Now() - began);
  term_.KeyCame();
  if (screen) {
    term_.DrawAgain(*screen);
  } else {
    term_.ClearScreen();
  }
  term_.CheckTime();
}

// A typed character in the typist's colour; Enter starts a new line and Backspace takes back
// the typist's own last character on the row. Other keys (the PC's two-byte keys, controls) do
// nothing.
void SysopKeys::ChatKey(const std::string& key, int colour, ChatRow& row) {
  if (key == "\r") {
    term_.NewLine();
    row.runs.clear();
    row.letters = 0;
  } else if (key == "\b") {
    if (row.runs.empty() || row.runs.back().typist != colour) return;
    term_.EraseBack(1);
    --row.letters;
    if (--row.runs.back().letters == 0) row.runs.pop_back();
  } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32) {
    if (colour != row.last_colour) term_.SetColor(colour, 0);
    row.last_colour = colour;
    term_.PrintText(key);
    if (++row.letters == kRowWidth) {
      row.runs.clear();
    } else if (row.letters > kRowWidth) {
      row.letters = 1;
      row.runs = {{colour, 1}};
    } else if (!row.runs.empty() && row.runs.back().typist == colour) {
      ++row.runs.back().letters;
    } else {
      row.runs.push_back({colour, 1});
    }
  }
}

}  // namespace dozey
