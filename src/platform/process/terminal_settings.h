#pragma once

#include <termios.h>

#include <functional>
#include <memory>
#include <string_view>

namespace dozey {

// Settings of a terminal changed for the run and put back afterwards: by Restore, by the
// destructor, and on a fatal signal. A stop puts them back too, and a continue changes them
// again (the shell has put its own back meanwhile).
class TerminalSettings {
 public:
  // Reads the settings of `fd` and registers their undo before `change` is applied.
  // Null when `fd` is no terminal.
  static std::unique_ptr<TerminalSettings> Change(int fd,
                                                  const std::function<void(termios&)>& change);
  ~TerminalSettings();
  TerminalSettings(const TerminalSettings&) = delete;
  TerminalSettings& operator=(const TerminalSettings&) = delete;

  void Restore();  // safe to repeat
  // Bytes the terminal is sent when a fault or a stop gives it back: "" for none.
  void SayFarewellOnGivingBack(std::string_view bytes);

 private:
  TerminalSettings(int fd, const termios& found);

  int fd_;
  termios found_;
  int fatal_slot_;
  bool restored_ = false;
};

// The keyboard and screen of a PC: no echo, no signal keys, no flow-control keys, no line
// editing, CR stays CR, output untouched; a read returns as soon as one byte is there.
void MakeRawConsole(termios& settings);

}  // namespace dozey
