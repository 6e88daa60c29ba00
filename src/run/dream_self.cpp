/*
 * Sets a new day's starting values; fields not assigned here keep theirs.
 */
#include "run/dream_self.h"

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

}  // namespace dozey
