#include <limits>
#include <string>
#include <string_view>

#include "terminal/terminal.h"
#include "terminal/text.h"

namespace dozey {

namespace {

constexpr std::string_view kAltC("\0.", 2);
constexpr int kSysopColour = 14;   // yellow
constexpr int kCallerColour = 11;  // light cyan

}  // namespace

void Terminal::SysopChat() {
  const double began = visit_clock_.Now();
  const std::optional<std::string> screen = screen_record_.Screen();
  ClearScreen();
  Locate(1, 1);
  SetColor(15, 0);
  PrintText("Your sysop has come to chat with you.");
  NewLines(2);
  int last_colour = -1;
  for (;;) {
    CheckCarrier();
    std::string key = console_->ReadKey();
    if (key == kAltC || (key.size() == 1 && key[0] == kEscape)) break;
    if (!key.empty()) {
      ChatKey(key, kSysopColour, last_colour);
      continue;
    }
    key = LocalMode ? "" : ReadRemoteKey();
    if (!key.empty()) {
      ChatKey(key, kCallerColour, last_colour);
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
  minutes_shown_ = -1;
  CheckTime();
}

// A typed character in the typist's colour; Enter starts a new line and Backspace takes the
// last character back. Other keys (the PC's two-byte keys, controls) do nothing.
void Terminal::ChatKey(const std::string& key, int colour, int& last_colour) {
  if (key == "\r") {
    NewLine();
  } else if (key == "\b") {
    EraseBack(1);
  } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32) {
    if (colour != last_colour) SetColor(colour, 0);
    last_colour = colour;
    PrintText(key);
  }
}

}  // namespace dozey
