#include "hostfiles/day_credits.h"

#include "hostfiles/host_files.h"
#include "hostfiles/locked_append.h"

namespace dozey {

bool CreditTheDay(HostFiles& files, const DayRecord& day, std::int32_t today,
                  const std::vector<std::vector<std::string>>& steps,
                  const std::string& mail_file) {
  DayHandOver hand_over(files, day, today, !steps.empty());
  if (!hand_over.CreditsHere()) return false;
  // Each step's lines are on the disk before the next step, and all of them before the
  // stamp: a power cut must never leave a stamp whose credits are lost.
  bool made_here = false;
  for (const auto& step : steps) {
    made_here = AppendLinesLocked(files, mail_file, step, Durability::OnDisk) || made_here;
  }
  // A mail file another node made may not have its name on the disk yet (its maker killed
  // before it flushed the directory), and a cut would take the credits with the name.
  if (!steps.empty() && !made_here) files.FlushDirectoryOfFile(mail_file);
  hand_over.Stamp();
  return true;
}

}  // namespace dozey
