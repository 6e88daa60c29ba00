#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "terminal/screen_record.h"
#include "terminal/visit_clock.h"
#include "terminal/visit_end.h"

namespace dozey {

// What the sysop's keys need of the terminal: the screen both ends see, the keys of either
// end, and the looks at the line and the caller's time that every key gets.
class SysopKeysTerminal {
 public:
  virtual void ClearScreen() = 0;
  virtual void Locate(int row, int column) = 0;
  virtual void SetColor(int fg, int bg) = 0;
  virtual void PrintText(std::string_view text) = 0;
  virtual void NewLine() = 0;
  virtual void EraseBack(int n) = 0;
  // Bytes that draw the caller's screen again, sent to both ends as they are.
  virtual void DrawAgain(std::string_view screen) = 0;
  // A key from the sysop's keyboard, or from the caller's line; empty when none has come.
  virtual std::string SysopsKey() = 0;
  virtual std::string CallersKey() = 0;
  // Until a key may have come from either end; neither the caller's time nor the idle time
  // ends it.
  virtual void WaitForEitherKey() = 0;
  virtual void CheckCarrier() = 0;
  // The sysop hangs the caller up.
  [[noreturn]] virtual void HangUpTheCaller() = 0;
  // A key came: the idle time starts again.
  virtual void KeyCame() = 0;
  virtual void CheckTime() = 0;

 protected:
  ~SysopKeysTerminal() = default;
};

// The sysop at a console of the visit's own: Alt-H hangs the caller up, Alt-C chats with
// the caller, Up and Down give and take five minutes. The caller's screen is kept, so that
// the chat can draw it again after.
class SysopKeys {
 public:
  SysopKeys(SysopKeysTerminal& term, VisitClock& clock, const VisitEnd& end)
      : term_(term), clock_(clock), end_(end) {}

  // The visit has a console of its own, and the sysop's keys work from now on.
  void AtTheConsole();
  bool AtConsole() const { return at_console_; }
  // What the caller's screen was sent.
  void Shown(std::string_view bytes) {
    if (at_console_) screen_.Add(bytes);
  }
  // The caller's screen as it was sent, when it was kept whole.
  std::optional<std::string> CallersScreen() const { return screen_.Screen(); }
  // True when `key` was one of the sysop's and has been done, so it is no key of the caller's.
  bool Done(const std::string& key);

 private:
  struct ChatRow;
  // The sysop and the caller type to each other until the sysop ends it; the caller's screen
  // is drawn again after, and the chat's time is the caller's own.
  void Chat();
  void ChatKey(const std::string& key, int colour, ChatRow& row);

  SysopKeysTerminal& term_;
  VisitClock& clock_;
  const VisitEnd& end_;
  bool at_console_ = false;
  ScreenRecord screen_;
};

}  // namespace dozey
