#include "hostfiles/day_credits.h"

#include "hostfiles/locked_append.h"

namespace dozey {

bool CreditTheDay(HostFiles& files, const DayRecord& day, std::int32_t today,
                  const std::vector<std::vector<std::string>>& steps,
                  const std::string& mail_file) {
  DayHandOver hand_over(files, day, today, !steps.empty());
  if (!hand_over.CreditsHere()) return false;
  // Each step's lines are on the disk before the next step, and all of them before the
  // stamp: a power cut must never leave a stamp whose credits are lost.
  for (const auto& step : steps) AppendLinesLocked(files, mail_file, step, Durability::OnDisk);
  hand_over.Stamp();
  return true;
}

}  // namespace dozey
