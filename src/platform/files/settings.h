#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace dozey {

// DOZEY.CFG is read up to this many bytes, as the drop file is: a start never costs more.
inline constexpr std::size_t kSettingsReadLimit = 64 * 1024;

// DOZEY.CFG in the program directory: optional, read and never written.
struct Settings {
  std::string BoardName = "the BBS";  // without control bytes: it is shown to every caller
  std::map<int, std::string> com_devices;  // COM<n>= lines
  bool caller_utf8 = false;  // CallerCharset=UTF-8: the caller's terminal shows UTF-8
  long IdleMinutes = 0;  // a caller who types nothing this long is gone; 0: no such time-out
  std::string LogFile = "DOZEY.LOG";  // the log of visits; LogFile= with nothing: none
  // Telnet=No: a socket the board hands over carries the caller's bytes as they are, the
  // board having dealt with telnet itself.
  bool telnet = true;

  // For DEBUG.MUL: what of a longer DOZEY.CFG was left unread; empty when it was read whole.
  std::string left_unread;

  std::string ComDevice(int port) const;  // the setting, or /dev/ttyS<n-1>
};

Settings ParseSettings(const std::string& text);
Settings ReadSettings(const std::string& program_dir);

}  // namespace dozey
