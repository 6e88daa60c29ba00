/*
 * Acts on what the visit's clock finds: bells and the status row while time remains, the end of
 * the visit once it has run out. CheckTime and CheckIdle are the two looks, and both endings
 * record their cause first, then share EndOfTime for the message, a two-second hold and the exit.
 * The minutes last drawn are remembered, so the row is redrawn only when they change or a warning
 * asks for it.
 */
#include <string>
#include <string_view>

#include "terminal/terminal.h"

namespace dozey {

void Terminal::SetTimeLimit(long seconds) { visit_clock_.SetTimeLimit(seconds); }

void Terminal::CheckTime() {
  if (visit_clock_.TimeUp()) TimeExpired();
  if (!sysop_keys_.AtConsole()) return;
  if (visit_clock_.CheckTimeWarning() != TimeWarning::None) {
    // As the idle warning: a bell for the caller, the sysop's status row in red.
    RingBell();
    // No count of minutes left equals -1, so the comparison below redraws the row even if the
    // minute shown is still right.
    minutes_shown_ = -1;
  }
  if (visit_clock_.MinutesLeft() != minutes_shown_) ShowTimeLeft();
}

void Terminal::ShowTimeLeft() {
  minutes_shown_ = visit_clock_.MinutesLeft();
  status_row_.SetMinutes(minutes_shown_);
  DrawStatusRow();
}

void Terminal::TimeExpired() {
  visit_end_.EndedBy(VisitEnd::Cause::Time);
  EndOfTime("Time Has EXPIRED");
}

void Terminal::EndOfTime(std::string_view message) {
  // The stage changes before the message and the wait, so code running during them can see that
  // the end is already under way.
  visit_end_.TimeRunsOut();
  NewLines(2);
  PrintText("\x03" "6" + std::string(message) + "\x03" "0");
  NewLines(2);
  WaitSeconds(2);
  ClearStatusRow();
  ExitDoor();
}

void Terminal::SetIdleLimit(long seconds) {
  visit_clock_.SetIdleLimit(seconds);
  // Counts as a key: the new limit runs from now, and a warning already showing is taken back.
  KeyCame();
}

void Terminal::KeyCame() {
  if (visit_clock_.KeyCame()) {
    status_row_.SetIdleWarning(false);
    DrawStatusRow();
  }
}

void Terminal::CheckIdle() {
  switch (visit_clock_.CheckIdle()) {
    case IdleState::Typing:
      return;
    case IdleState::WarnNow:
      // A bell moves nothing on the caller's screen, whatever is on it.
      RingBell();
      status_row_.SetIdleWarning(true);
      DrawStatusRow();
      return;
    case IdleState::Expired:
      visit_end_.EndedBy(VisitEnd::Cause::Idle);
      EndOfTime("Idle Time Has EXPIRED");
  }
}

void Terminal::ClearStatusRow() {
  status_row_.Clear();
  WriteLocalAt(25, 1, 7, 0, std::string(80, ' '));
  WriteLocal("\x1b[0m");
}

}  // namespace dozey
