// Whole visits into the forest on the sysop's console. The real door draws from a generator
// seeded by the clock, so the test reads each screen and answers what stands there, and then
// checks that what reached the host agrees with what the screens showed.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"

namespace {

// The number after `label` on the forest menu's status row.
int StatusNumber(const Screen& s, const std::string& label) {
  std::smatch match;
  const std::string row = s.Row(12);
  if (!std::regex_search(row, match, std::regex(label + " +(-?[0-9]+)"))) return -1000000;
  return std::stoi(match[1]);
}

class ForestVisit : public testing::Test {
 protected:
  void SetUp() override {
    host.Write("DOZEY.CFG", "BoardName=Demo Board\r\n");
    host.Write("INFO.0", DropFile().Text());
    host.WriteDayStamps(500, kInstallStamp);
  }

  // Looks until a monster turns up, answering every event so that it changes no credit; the
  // gold the forest menu showed before the fight.
  void LookForAMonster(PtySession& door, int& gold_before) {
    for (int look = 0; look < 60; ++look) {
      ASSERT_TRUE(door.ReadUntil(IsForestMenu, kScreenTimeoutMs)) << door.screen().Dump();
      gold_before = StatusNumber(door.screen(), "Gold:");
      door.Send("L");
      ASSERT_TRUE(door.ReadUntil(
          [](const Screen& s) { return IsFightScreen(s) || s.Row(3) == "Event in the forest"; },
          kScreenTimeoutMs))
          << door.screen().Dump();
      if (IsFightScreen(door.screen())) return;
      // N answers the old man and the hag, M the thieves; the rest is a key for <MORE> or
      // one the forest menu ignores.
      door.Send("NMN");
    }
    FAIL() << "no monster in sixty looks";
  }

  HostDir host;
};

TEST_F(ForestVisit, FleeOneMonsterVisitTheHutFightTheNextToTheEndAndGoHome) {
  PtySession door(host.Door({"LOCAL"}));
  ASSERT_TRUE(door.ReadUntil(kEntryPrompt, kScreenTimeoutMs)) << door.screen().Dump();
  door.Send("E");
  ASSERT_TRUE(door.ReadUntil(IsTownSquare, kScreenTimeoutMs)) << door.screen().Dump();
  door.Send("F");

  // Flight costs a fight and nothing else.
  int gold_before = 0;
  ASSERT_NO_FATAL_FAILURE(LookForAMonster(door, gold_before));
  EXPECT_EQ(door.screen().Row(9), "Your Hitpoints:  20");
  door.Send("R");
  ASSERT_TRUE(door.ReadUntil(IsForestMenu, kScreenTimeoutMs)) << door.screen().Dump();
  EXPECT_EQ(StatusNumber(door.screen(), "FIGHTS:"), 4);
  EXPECT_EQ(StatusNumber(door.screen(), "Gold:"), gold_before);

  // The healer's hut entered from here comes back here.
  door.Send("H");
  ASSERT_TRUE(door.ReadUntil(
      [](const Screen& s) { return s.Row(1) == "Healers" && s.Row(5) == "<MORE>"; },
      kScreenTimeoutMs))
      << door.screen().Dump();
  door.Send(" ");
  ASSERT_TRUE(door.ReadUntil(IsForestMenu, kScreenTimeoutMs)) << door.screen().Dump();

  ASSERT_NO_FATAL_FAILURE(LookForAMonster(door, gold_before));
  const std::string monster =
      door.screen().Row(5).substr(std::string("You have encountered ").size());
  // The first screen shows the table's hit points as they are stored.
  const std::string label = monster + "'s Hitpoints: ";
  const std::string stored = door.screen().Row(10);
  ASSERT_EQ(stored.substr(0, label.size()), label);
  EXPECT_TRUE(std::regex_match(stored.substr(label.size()), std::regex("1[4-9]|2[0-6]")))
      << stored;

  // Attack until one side falls.
  enum class End { None, Kill, Death } end = End::None;
  for (int exchange = 0; exchange < 40 && end == End::None; ++exchange) {
    const std::size_t from = door.output().size();
    door.Send("A");
    ASSERT_TRUE(door.ReadUntil(
        [&](const Screen&) {
          const std::string_view since = std::string_view(door.output()).substr(from);
          if (since.find("<MORE>") != std::string_view::npos) end = End::Kill;
          if (since.find("Press a key, ") != std::string_view::npos) end = End::Death;
          return end != End::None || since.find("Your command, ") != std::string_view::npos;
        },
        kScreenTimeoutMs))
        << door.screen().Dump();
  }
  ASSERT_NE(end, End::None) << "nobody fell in forty exchanges";

  if (end == End::Kill) {
    std::smatch gain;
    std::string gain_row;
    for (int row = 1; row <= 25; ++row) {
      if (door.screen().Row(row).rfind("You gain ", 0) == 0) gain_row = door.screen().Row(row);
    }
    ASSERT_TRUE(std::regex_match(gain_row, gain,
                                 std::regex("You gain ([0-9]+) experience, and ([0-9]+) gold!")))
        << door.screen().Dump();
    const int experience = std::stoi(gain[1]);
    const int gold = std::stoi(gain[2]);
    EXPECT_TRUE(experience >= 1 && experience <= 500) << experience;
    EXPECT_TRUE(gold >= 1 && gold <= 1000) << gold;

    door.Send(" ");
    ASSERT_TRUE(door.ReadUntil(IsForestMenu, kScreenTimeoutMs)) << door.screen().Dump();
    EXPECT_EQ(StatusNumber(door.screen(), "FIGHTS:"), 3);
    EXPECT_EQ(StatusNumber(door.screen(), "Gold:"), gold_before + gold);
    door.Send("R");
    ASSERT_TRUE(door.ReadUntil(IsTownSquare, kScreenTimeoutMs)) << door.screen().Dump();
    ExpectTownSquare(door.screen(), "Demo Board");
    door.Send("Q");
    ASSERT_TRUE(door.ReadUntil(std::string(kFarewell) + "Demo Board", kScreenTimeoutMs));
    ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
    EXPECT_EQ(host.Read("MAIL1.DAT"), "`E" + std::to_string(experience) + "\r\n");
    EXPECT_FALSE(host.Exists("LOGNOW.TXT"));
  } else {
    EXPECT_NE(door.output().find("You have been killed by " + monster), std::string::npos);
    door.Send(" ");
    ASSERT_TRUE(door.ReadUntil(std::string(kFarewell) + "Demo Board", kScreenTimeoutMs));
    ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
    EXPECT_FALSE(host.Exists("MAIL1.DAT")) << "a death gains nothing";
    if (host.Exists("LOGNOW.TXT")) {
      EXPECT_EQ(host.Read("LOGNOW.TXT"),
                "  Ann `0W`2as `0K`2illed `0B`2y " + monster + "!\r\n" +
                    "`.                                `2-`0=`2-`0=`2-`0=`2-\r\n");
    }
  }
  EXPECT_EQ(host.DayStamp(2), TodayNumber());
  EXPECT_TRUE(host.LockFiles().empty());
}

}  // namespace
