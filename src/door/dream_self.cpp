/*
 * Sets the dream character's daily starting values and changes quantities without wrapping.
 */
#include "door/dream_self.h"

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

void AddSaturating(std::int16_t& quantity, long amount) {
  using Limits = std::numeric_limits<std::int16_t>;
  // Clamped first so the sum cannot overflow long; 65536 still lifts -32768 to 32768, stored as
  // 32767.
  const long sum = std::clamp(amount, -65536L, 65536L) + quantity;
  quantity = static_cast<std::int16_t>(std::clamp<long>(sum, Limits::min(), Limits::max()));
}

}  // namespace dozey
