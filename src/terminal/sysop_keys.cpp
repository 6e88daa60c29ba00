#include <string>
#include <string_view>

#include "terminal/terminal.h"

namespace dozey {

namespace {

// The PC's two-byte keys, byte 0 and the scan code, which no prompt takes.
constexpr std::string_view kAltH("\0#", 2);  // hang up the caller
constexpr std::string_view kAltC("\0.", 2);  // chat
constexpr std::string_view kUp("\0H", 2);    // five minutes more
constexpr std::string_view kDown("\0P", 2);  // five minutes less

constexpr double kTimeStep = 5 * 60;

}  // namespace

bool Terminal::SysopKey(const std::string& key) {
  if (!sysop_console_ || key.size() != 2 || key[0] != '\0') return false;
  // On the way home, or once the time is up, the visit is no longer the sysop's to change.
  if (visit_end_.HoldingOn() || visit_end_.TimeExpiring() || visit_end_.RunEnded()) return false;
  if (key == kAltH) CarrierDropped();
  if (key == kAltC) {
    SysopChat();
  } else if (key == kUp || key == kDown) {
    visit_clock_.AddTime(key == kUp ? kTimeStep : -kTimeStep);
    CheckTime();
  } else {
    return false;
  }
  return true;
}

void Terminal::ShowTimeLeft() {
  minutes_shown_ = visit_clock_.MinutesLeft();
  status_row_.SetMinutes(minutes_shown_);
  DrawStatusRow();
}

}  // namespace dozey
