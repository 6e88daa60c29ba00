#include "run/return_to_host.h"

#include "door/door.h"
#include "door/screen_frame.h"
#include "door/screen_kit.h"
#include "hostfiles/day_credits.h"
#include "hostfiles/day_number.h"
#include "hostfiles/day_stamp_file.h"
#include "hostfiles/disk_host_files.h"

namespace dozey {

void ReturnToHost(Door& door) {
  Terminal& term = door.term;
  ScreenHeader(door);
  At(door, 5, 1);
  term.PrintText("Escorting you back to Other Places on " + door.player.BoardName);
  // A caller gone before the farewell is out ends the run here, before any file is touched.
  // From here on the credits and the stamp are written in full, whatever happens to the line
  // in the pause or at a lock; the sysop sees a hang-up once they are.
  term.Flush();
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
