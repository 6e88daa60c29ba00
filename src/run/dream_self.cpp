#include "run/dream_self.h"

#include <algorithm>
#include <limits>

namespace dozey {

void DreamSelf::StartNewDay() {
  ForestFights = 5;
  Gems = 1;
  Gold = 500;
  BankGold = 0;
  PlayerFights = 2;
  Experience = 5;
  HitPoints = 20;
  MaxHitPoints = 20;
}

std::int16_t SaturatingAdd(std::int16_t a, long b) {
  const long sum = static_cast<long>(a) + b;
  return static_cast<std::int16_t>(
      std::clamp<long>(sum, std::numeric_limits<std::int16_t>::min(),
                       std::numeric_limits<std::int16_t>::max()));
}

}  // namespace dozey
