#pragma once

#include <string>
#include <string_view>

namespace dozey {

// What the line editor needs of the terminal: keys from either keyboard and the screen both
// ends see.
class EditorTerminal {
 public:
  // One look for a key, with the checks of the line and the caller's time every wait for a
  // key makes; empty when none has come.
  virtual std::string PollKey() = 0;
  // Until a key may have come, `deadline` (monotonic seconds) is due, or the caller's time or
  // idle time needs a look.
  virtual void WaitForKey(double deadline) = 0;
  virtual double Now() = 0;
  virtual void PrintText(std::string_view text) = 0;
  virtual void NewLine() = 0;
  virtual void EraseBack(int n) = 0;
  virtual void RingBell() = 0;

 protected:
  ~EditorTerminal() = default;
};

// The caller's prompts: a hot key, a framed line, a timed line.
class LineEditor {
 public:
  explicit LineEditor(EditorTerminal& term) : term_(term) {}

  // One key of `allowed` (any typed key when empty), echoed as `echo` or as itself.
  std::string HotKey(std::string_view echo, std::string_view prompt, std::string_view allowed);
  // A line of up to `length` keys of `allowed` in a frame drawn above the prompt (no frame and
  // up to 1024 keys for 0), each echoed as `echo` or as itself.
  std::string FramedLine(std::string_view echo, std::string_view prompt, int length,
                         std::string_view allowed);
  // A line of up to `maximum` keys (1024 for 0), empty once `timeout_seconds` pass without a
  // key; refused keys ring the bell.
  std::string TimedLine(std::string_view echo, int timeout_seconds, int maximum);

 private:
  // The next key of `accepted`, however long it takes.
  std::string AcceptedKey(std::string_view accepted);
  // Backspace takes the last character back; any other key is echoed and joins the line.
  // True once Enter ends it.
  bool EditLine(std::string& buffer, const std::string& key, std::string_view echo);

  EditorTerminal& term_;
};

}  // namespace dozey
