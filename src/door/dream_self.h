#pragma once

#include <cstdint>

namespace dozey {

// The dream character. Everything is 0 when the program starts; a new day resets the first
// eight fields, and only the return to the host turns them into credits.
struct DreamSelf {
  std::int16_t Gems = 0;
  std::int16_t HitPoints = 0;
  std::int16_t MaxHitPoints = 0;
  std::int16_t ForestFights = 0;
  std::int16_t PlayerFights = 0;
  std::int16_t Gold = 0;
  std::int16_t BankGold = 0;
  std::int16_t Experience = 0;
  std::int16_t Charm = 0;
  std::int16_t FlirtDone = 0;
  std::int16_t SongHeard = 0;
  std::int16_t TransferGold = 0;
  std::int16_t SkillRaises = 0;

  void StartNewDay();
};

// Every gain and loss of a game quantity goes through here: it stops at 32767 or -32768
// rather than wrapping round, since a wrapped purse or credit is plainly wrong.
void AddSaturating(std::int16_t& quantity, long amount);

}  // namespace dozey
