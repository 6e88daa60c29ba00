// A board's SIGTERM once the farewell is on its way: as with a hang-up there, the way home
// still writes the credits and the stamp, and the log of visits says how it ended.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"

namespace {

TEST(StopOnTheWayHome, ASigtermInTheFarewellStillHandsTheDreamOver) {
  HostDir host;
  host.Write("DOZEY.CFG", "BoardName=Demo Board\r\n");
  host.Write("INFO.0", DropFile().Text());
  host.WriteDayStamps(500, kInstallStamp);
  PtySession door(host.Door({"LOCAL"}));
  ASSERT_TRUE(door.ReadUntil(kEntryPrompt, kScreenTimeoutMs)) << door.screen().Dump();
  door.Send("E");
  // Into the bank, all the gold deposited, then sent home to the player's own alias.
  ASSERT_TRUE(door.ReadUntil(kSquarePrompt, kScreenTimeoutMs)) << door.screen().Dump();
  door.Send("YD");
  ASSERT_TRUE(door.ReadUntil("AMOUNT:", kScreenTimeoutMs)) << door.screen().Dump();
  door.Send("1\r");
  ASSERT_TRUE(door.ReadUntil("Press a key, Ann", kScreenTimeoutMs)) << door.screen().Dump();
  door.Send(" ");
  ASSERT_TRUE(door.ReadUntil(kSquarePrompt, kScreenTimeoutMs)) << door.screen().Dump();
  door.Send("Y");
  ASSERT_TRUE(door.ReadUntil("Gold in bank:  500", kScreenTimeoutMs)) << door.screen().Dump();
  door.Send("T");
  ASSERT_TRUE(door.ReadUntil("AMOUNT:", kScreenTimeoutMs)) << door.screen().Dump();
  door.Send("1\r");
  ASSERT_TRUE(door.ReadUntil("send this to?", kScreenTimeoutMs)) << door.screen().Dump();
  door.Send("grey knight\r");
  ASSERT_TRUE(door.ReadUntil("grey knight will be notified!", kScreenTimeoutMs))
      << door.screen().Dump();
  door.Send(" ");
  ASSERT_TRUE(door.ReadUntil(kSquarePrompt, kScreenTimeoutMs)) << door.screen().Dump();

  door.Send("Q");
  ASSERT_TRUE(door.ReadUntil(std::string(kFarewell) + "Demo Board", kScreenTimeoutMs))
      << door.screen().Dump();
  // Into the farewell's three-second pause: a stop that comes while the farewell's bytes are
  // still being seen out counts as one before it, as a hang-up there does.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kill(door.pid(), SIGTERM);
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));

  EXPECT_EQ(host.Read("MAIL1.DAT"),
            "Ann Lee has transfered 500 gold to your account.\r\n`b500\r\n");
  EXPECT_EQ(host.DayStamp(2), TodayNumber());
  EXPECT_NE(host.Read("DOZEY.LOG").find(": stopped, 500 gold\r\n"), std::string::npos)
      << host.Read("DOZEY.LOG");
  EXPECT_TRUE(host.LockFiles().empty());
}

}  // namespace
