/*
 * Changes a terminal's settings for the run and puts them back once. Change saves what it found
 * and registers the undo before anything is altered; Restore, which the destructor also calls,
 * writes the saved copy back and releases the fatal-signal slot.
 */
#include "platform/process/terminal_settings.h"

#include "platform/process/fatal_signal_restore.h"

namespace dozey {

std::unique_ptr<TerminalSettings> TerminalSettings::Change(
    int fd, const std::function<void(termios&)>& change) {
  termios found{};
  if (fd < 0 || tcgetattr(fd, &found) != 0) return nullptr;
  std::unique_ptr<TerminalSettings> guard(new TerminalSettings(fd, found));
  termios changed = found;
  change(changed);
  // Told before the tcsetattr below, so there is no moment when the terminal is changed but a
  // continue has nothing to apply.
  SetAgainOnContinue(guard->fatal_slot_, changed);
  tcsetattr(fd, TCSANOW, &changed);
  return guard;
}

TerminalSettings::TerminalSettings(int fd, const termios& found)
    : fd_(fd), found_(found), fatal_slot_(RestoreOnFatalSignal(fd, found)) {}

TerminalSettings::~TerminalSettings() { Restore(); }

void TerminalSettings::Restore() {
  if (restored_) return;
  restored_ = true;
  // The slot is forgotten only afterwards, so a fatal signal in between still finds the saved
  // settings.
  tcsetattr(fd_, TCSANOW, &found_);
  ForgetFatalSignalRestore(fatal_slot_);
}

void TerminalSettings::SayFarewellOnGivingBack(std::string_view bytes) {
  dozey::SayFarewellOnGivingBack(fatal_slot_, bytes);
}

void MakeRawConsole(termios& settings) {
  settings.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  settings.c_oflag &= ~OPOST;
  settings.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  settings.c_cflag &= ~(CSIZE | PARENB);
  settings.c_cflag |= CS8;
  // At least one byte per read: with 0 a read of nothing could not be told from a hang-up.
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
}

}  // namespace dozey
