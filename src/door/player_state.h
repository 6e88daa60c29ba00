#pragma once

#include <cstdint>
#include <string>

namespace dozey {

// Who is playing and how the caller is connected; filled at start-up from the drop file.
struct PlayerState {
  std::string ProgramDir;
  std::int16_t PlayerNumber = 0;
  std::int16_t GraphicsMode = 0;
  std::string MinutesLeft;
  std::string ColouredAlias;
  std::string Alias;
  std::string FirstName;
  std::string LastName;
  std::string RawFullName;
  std::string FullName;
  std::string ComPort;
  std::int32_t BaudRate = 0;
  std::string CommDriver;
  std::string BoardName;
  std::string MailFile;
  std::int32_t TodayNumber = 0;
  std::int32_t StampAtGate = 0;  // the player's day stamp as the daily gate found it
};

}  // namespace dozey
