/*
 * A player gets one dream a day, kept as a day number in the player's record of DOZEY.DTE. The
 * gate compares that stamp with today: an equal one shows the refusal and ends the visit, while
 * another value seeds the dream, loads the monsters, resets the dream self and writes today's
 * number. Each test stores a stamp, types the keys ahead and then runs the gate.
 */
#include "run/daily_gate.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "hostfiles/day_number.h"
#include "platform/files/record_file.h"
#include "support/test_door.h"

namespace {

const std::int32_t kToday = dozey::DayNumber(2026, 12, 22);

std::string DayStampPath(TestDoor& t) { return t.Path("DOZEY.DTE"); }

}  // namespace

TEST(DailyVisitGate, ASecondVisitTheSameDayIsRefused) {
  TestDoor t;
  dozey::WriteRecord32(DayStampPath(t), 8, kToday);
  t.console->Type("x");
  EXPECT_FALSE(t.RunToExit([](dozey::Door& door) { dozey::DailyVisitGate(door); }));
  const Screen screen = t.LocalScreen();
  EXPECT_EQ(screen.Row(5), "You feel dizzy, confused, and a little wobbly on your feet.");
  EXPECT_EQ(screen.Row(6), "You can't find the trail that leads to this confusing place....");
  EXPECT_EQ(screen.Row(8), "Perhaps after a good nights rest.......");
  EXPECT_EQ(screen.Colour(5, 1), 2);
  EXPECT_EQ(screen.Row(10), "<MORE>");
  EXPECT_EQ(t.door.player.TodayNumber, kToday);
  EXPECT_EQ(t.door.self.HitPoints, 0) << "the dream self is not reset";
  EXPECT_TRUE(t.door.monsters[1][1].empty());
}

TEST(DailyVisitGate, AnyOtherStampOpensANewDay) {
  // One stamp is long past and the other is tomorrow's: only equality refuses, so a stamp from the
  // future does not lock the player out.
  for (const std::int32_t stored : {34700, kToday + 1}) {
    TestDoor t;
    dozey::WriteRecord32(DayStampPath(t), 8, stored);
    t.console->Type("G");
    const int seeded = t.random.seeded;
    EXPECT_TRUE(t.RunToExit([](dozey::Door& door) { dozey::DailyVisitGate(door); }));
    EXPECT_EQ(t.random.seeded, seeded + 1) << "the dream is seeded again on a new day";
    EXPECT_EQ(t.door.monsters[3][1], "Mosquito with a bent stinger");
    EXPECT_EQ(t.door.monsters[8][2], "26");
    EXPECT_TRUE(t.door.monsters[9][1].empty());
    EXPECT_EQ(t.door.self.HitPoints, 20);
    EXPECT_EQ(t.door.self.Gold, 500);
    EXPECT_EQ(dozey::ReadRecord32(DayStampPath(t), 8), kToday) << "G still counts as a dream";
  }
}

TEST(DailyVisitGate, AStampPastTheEndOfTheFileReadsAsNoVisit) {
  TestDoor t;
  // Record 500 makes the file 2000 bytes long. Player 700 is kept in record 701, which starts at
  // byte 2800, so its stamp reads as zero.
  dozey::WriteRecord32(DayStampPath(t), 500, 34700);
  t.door.player.PlayerNumber = 700;
  t.console->Type("g");
  EXPECT_TRUE(t.RunToExit([](dozey::Door& door) { dozey::DailyVisitGate(door); }));
  EXPECT_EQ(dozey::ReadRecord32(DayStampPath(t), 701), kToday) << "the return extends the file";
}

TEST(DailyVisitGate, ADateOutsideTheCalendarEndsTheRun) {
  TestDoor t;
  // The year is beyond what the day number covers, so the gate throws.
  t.clock.SetDate("01-01-2079");
  EXPECT_ANY_THROW(t.RunToExit([](dozey::Door& door) { dozey::DailyVisitGate(door); }));
  EXPECT_FALSE(std::filesystem::exists(t.Path("DOZEY.DTX"))) << "the lock is given back";
}
