/*
 * Carries out a lock's wait on one node's terminal, handing each step to the Terminal it refers
 * to, except the random draws, which come from a generator held here.
 */
#include "hostfiles/terminal_lock_wait.h"

#include "platform/process/fresh_draw.h"
#include "terminal/terminal.h"

namespace dozey {

namespace {

constexpr int kMessageRow = 20;
constexpr int kMessageColumn = 50;

}  // namespace

TerminalLockWait::TerminalLockWait(Terminal& term) : term_(term), draws_(FreshDraw()) {}

void TerminalLockWait::Flush() { term_.Flush(); }

void TerminalLockWait::BeginMessages() { term_.SetColor(4, 0); }

void TerminalLockWait::ShowMessage(std::string_view text) {
  // Each text starts at the same cell and nothing is cleared first, so a caller wipes an old
  // message by showing spaces over it.
  term_.Locate(kMessageRow, kMessageColumn);
  term_.PrintText(text);
}

void TerminalLockWait::Delay(int ticks) { term_.Delay(ticks); }

bool TerminalLockWait::DelayUnless(int ticks, int fd, const std::function<bool()>& woken) {
  return term_.DelayUnless(ticks, fd, woken);
}

void TerminalLockWait::Pause(double seconds) { term_.Pause(seconds); }

void TerminalLockWait::Log(const std::string& text) { term_.LogNotice(text); }

double TerminalLockWait::Draw() { return std::uniform_real_distribution<double>(0, 1)(draws_); }

}  // namespace dozey
