#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/terminal.h"
#include "terminal/text.h"

namespace dozey {

namespace {

constexpr std::string_view kAltC("\0.", 2);
constexpr int kSysopColour = 14;   // yellow
constexpr int kCallerColour = 11;  // light cyan
constexpr int kRowWidth = 80;

}  // namespace

// Who typed the letters at the end of the chat's row, so that each side's Backspace takes back
// only its own. A full row is done with: some terminals have wrapped at its end and some not,
// so a Backspace there could land anywhere.
struct Terminal::ChatRow {
  struct Run {
    int typist;  // the typist's colour
    int letters;
  };
  std::vector<Run> runs;
  int letters = 0;
  int last_colour = -1;
};

void Terminal::SysopChat() {
  const double began = visit_clock_.Now();
  const std::optional<std::string> screen = screen_record_.Screen();
  ClearScreen();
  Locate(1, 1);
  SetColor(15, 0);
  PrintText("Your sysop has come to chat with you.");
  NewLines(2);
  ChatRow row;
  for (;;) {
    CheckCarrier();
    std::string key = console_->ReadKey();
    if (key == kAltC || (key.size() == 1 && key[0] == kEscape)) break;
    if (!key.empty()) {
      ChatKey(key, kSysopColour, row);
      continue;
    }
    key = LocalVisit() ? "" : ReadRemoteKey();
    if (!key.empty()) {
      ChatKey(key, kCallerColour, row);
      continue;
    }
    // Neither the caller's time nor the idle time counts while the sysop chats.
    WaitForInput(std::numeric_limits<double>::infinity());
  }
  visit_clock_.AddTime(visit_clock_.Now() - began);
  KeyCame();
  if (screen) {
    Emit(*screen);
  } else {
    ClearScreen();
  }
  CheckTime();
}

// A typed character in the typist's colour; Enter starts a new line and Backspace takes back
// the typist's own last character on the row. Other keys (the PC's two-byte keys, controls) do
// nothing.
void Terminal::ChatKey(const std::string& key, int colour, ChatRow& row) {
  if (key == "\r") {
    NewLine();
    row.runs.clear();
    row.letters = 0;
  } else if (key == "\b") {
    if (row.runs.empty() || row.runs.back().typist != colour) return;
    EraseBack(1);
    --row.letters;
    if (--row.runs.back().letters == 0) row.runs.pop_back();
  } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32) {
    if (colour != row.last_colour) SetColor(colour, 0);
    row.last_colour = colour;
    PrintText(key);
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
