#pragma once

#include <memory>
#include <string>

#include "platform/console/console.h"
#include "platform/process/descriptor.h"
#include "platform/console/keyboard_reader.h"
#include "platform/console/pc_screen_filter.h"
#include "platform/process/terminal_settings.h"

namespace dozey {

// The sysop's terminal, in raw mode from construction until Restore. Output is made to look
// like the PC console; keys are decoded to PC keys. The terminal never holds up the run: what
// it cannot take at once waits, in order, for it to take more (a screen paused or slow loses
// nothing), up to a bound past which the oldest whole screens are dropped. The terminal going
// away is no reason to stop either: its output is then dropped, a keyboard that has gone brings
// no more keys, and Gone says so, as it does from the start when there is no keyboard.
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
  // Sends what still waits, ends in plain colours on a fresh line and puts the terminal back.
  void Restore() override;
  int HeldOutputFd() const override;

 private:
  void Hold(std::string shown);
  void DropOldestScreens();
  void SendWhatFits();
  void FollowScrollRows();

  KeyboardReader keys_;
  bool had_keyboard_;
  Descriptor screen_;
  bool screen_gone_ = false;
  bool ended_ = false;
  PcScreenFilter filter_;
  std::string held_;              // shown bytes the screen has not taken yet, in order
  bool waiting_for_clear_ = false;  // too much was held: the screen resumes at the next clear
  std::string colour_dropped_;    // the last colour among bytes dropped, to resume in
  bool scroll_rows_set_ = false;  // as the fault's and the stop's farewell knows it
  std::unique_ptr<TerminalSettings> screen_settings_;
  std::unique_ptr<TerminalSettings> keyboard_settings_;  // when the keyboard is another device
};

}  // namespace dozey
