#pragma once

#include <memory>

#include "platform/console/console.h"
#include "platform/process/descriptor.h"
#include "platform/console/keyboard_reader.h"
#include "platform/line/escape_scanner.h"
#include "platform/process/terminal_settings.h"

namespace dozey {

// A set-up run's console when it is run from a script: the text arrives on `out` (a pipe, a
// log or a terminal) as plain lines, without the screen's escape sequences, carriage returns
// or blanks at the ends of lines; text moved to another place on the screen starts a line. Keys come from `keys` whatever it is, a terminal in raw mode or a pipe whose end
// is the end of the keys.
class PlainConsole : public Console {
 public:
  PlainConsole(Descriptor keys, Descriptor out, bool utf8);
  ~PlainConsole() override;

  void Write(std::string_view bytes) override;
  std::string ReadKey() override;
  int InputFd() const override { return keys_.fd(); }
  double KeyDueIn() override;
  bool Gone() override { return out_gone_ || keys_.Ended(); }
  void Restore() override;

 private:
  KeyboardReader keys_;
  Descriptor out_;
  bool out_gone_ = false;
  void EndLine(std::string& plain);

  EscapeScanner screen_sequences_{EscapeScanner::Stream::Screen};
  std::size_t blanks_ = 0;  // at the end of the line so far, not written yet
  bool line_has_text_ = false;
  std::unique_ptr<TerminalSettings> keyboard_settings_;
};

}  // namespace dozey
