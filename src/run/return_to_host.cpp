#include "run/return_to_host.h"

#include "door/door.h"
#include "door/dream_self.h"
#include "door/screen_frame.h"
#include "door/screen_kit.h"
#include "hostfiles/day_credits.h"
#include "hostfiles/day_number.h"
#include "hostfiles/day_stamp_file.h"
#include "hostfiles/disk_host_files.h"

namespace dozey {

// The host's mail codes for what the dream gained above its starting values.
std::vector<std::vector<std::string>> CreditSteps(const DreamSelf& self,
                                                  const std::string& full_name) {
  std::vector<std::vector<std::string>> steps;
  if (self.TransferGold > 0) {
    steps.push_back({full_name + " has transfered" + Number(self.TransferGold) +
                         " gold to your account.",
                     "`b" + BareNumber(self.TransferGold)});
  }
  if (self.HitPoints > 20) steps.push_back({"`;" + BareNumber(self.HitPoints - 20)});
  if (self.Experience > 5) steps.push_back({"`E" + BareNumber(self.Experience - 5)});
  if (self.Charm > 0) steps.push_back({"`}" + BareNumber(self.Charm)});
  if (self.SkillRaises > 0) {
    steps.push_back(std::vector<std::string>(static_cast<std::size_t>(self.SkillRaises), "`S"));
  }
  return steps;
}

void ReturnToHost(Door& door) {
  Terminal& term = door.term;
  ScreenHeader(door);
  At(door, 5, 1);
  term.PrintText("Escorting you back to Other Places on " + door.player.BoardName);
  // A caller gone before the farewell is out ends the run here, before any file is touched.
  // From here on the credits and the stamp are written in full, whatever happens to the line
  // in the pause or at a lock; the sysop sees a hang-up once they are.
  term.Flush();
  term.CheckCarrier();
  term.HoldOnToTheEnd();
  door.record.farewell = true;
  term.Delay(54);
  // Taken before the credits, so a date the stamp cannot hold stops the run before a credit
  // is written that the next visit of the same day would write again.
  const std::int32_t today = DayNumberOfDateText(door.clock.DateText());
  const auto steps = CreditSteps(door.self, door.player.FullName);
  DiskHostFiles files(term);
  if (CreditTheDay(files, DayRecordOf(door), today, steps, door.player.MailFile)) {
    door.record.credited = true;
  }
  term.StopHoldingOn();
  term.ClearScreen();
  term.SetColor(7, 0);
  term.EndOfRun();
}

}  // namespace dozey
