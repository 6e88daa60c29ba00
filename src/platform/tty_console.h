#pragma once

#include <memory>

#include "platform/console.h"
#include "platform/descriptor.h"
#include "platform/keyboard_reader.h"
#include "platform/pc_screen_filter.h"
#include "platform/terminal_settings.h"

namespace dozey {

// The sysop's terminal, in raw mode from construction until Restore. Output is made to look
// like the PC console; keys are decoded to PC keys. The terminal going away never holds up the
// run: its output is then dropped, a keyboard that has gone brings no more keys, and Gone says
// so, as it does from the start when there is no keyboard.
class TtyConsole : public Console {
 public:
  // `keys` may be invalid (no keyboard); `screen` must be a terminal.
  TtyConsole(Descriptor keys, Descriptor screen, bool utf8);
  ~TtyConsole() override;

  void Write(std::string_view bytes) override;
  std::string ReadKey() override;
  int InputFd() const override { return keys_.fd(); }
  double KeyDueIn() override;
  bool Gone() override;
  void Restore() override;

 private:
  KeyboardReader keys_;
  bool had_keyboard_;
  Descriptor screen_;
  bool screen_gone_ = false;
  PcScreenFilter filter_;
  std::unique_ptr<TerminalSettings> screen_settings_;
  std::unique_ptr<TerminalSettings> keyboard_settings_;  // when the keyboard is another device
};

}  // namespace dozey
