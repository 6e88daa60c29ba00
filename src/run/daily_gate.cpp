/*
 * Compares the stored day stamp with today's day number, leaving both in door.player. Equal
 * numbers mark the record refused, show the refusal screen and return before the dream's state is
 * touched. Otherwise the random source, the monsters and the dream self are set up afresh before
 * EntryDream uses the door.
 */
#include "run/daily_gate.h"

#include "door/door.h"
#include "door/screen_frame.h"
#include "hostfiles/day_number.h"
#include "hostfiles/day_stamp_file.h"
#include "run/entry_dream.h"

namespace dozey {

namespace {

void RefusalScreen(Door& door) {
  Terminal& term = door.term;
  ScreenHeader(door);
  term.Locate(5, 1);
  term.SetColor(2, 0);
  term.PrintText("You feel dizzy, confused, and a little wobbly on your feet.");
  term.Locate(6, 1);
  term.PrintText("You can't find the trail that leads to this confusing place....");
  term.Locate(8, 1);
  term.PrintText("Perhaps after a good nights rest.......");
  AnyKeyPause(door, 10);
}

}  // namespace

void DailyVisitGate(Door& door) {
  door.player.StampAtGate = ReadDayStamp(door);
  door.player.TodayNumber = DayNumberOfDateText(door.clock.DateText());
  // Only equality refuses: a stamp later than today, as after a clock set back, still lets the
  // player in.
  if (door.player.StampAtGate == door.player.TodayNumber) {
    door.record.refused = true;
    RefusalScreen(door);
    return;
  }
  door.random.Seed(door.clock.SecondsSinceMidnight());
  door.monsters = NewMonsterTable();
  door.self.StartNewDay();
  EntryDream(door);
}

}  // namespace dozey
