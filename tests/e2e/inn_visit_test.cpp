// A whole visit through the inn, as the sysop's own player: the stats and an announcement
// come back to the inn, and a room ends the dream with its hit point credited.
#include <gtest/gtest.h>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"

namespace {

// The inn exactly as it stands when it waits for a command, with the sysop's status row.
void ExpectInnAndStatus(const Screen& screen) {
  ExpectInn(screen);
  EXPECT_EQ(screen.Row(25), "ann lee (Grey Knight) on port 0 at 0        30 min left");
}

TEST(InnVisit, StatsAndAnnouncementComeBackToTheInnThenARoomEndsTheVisit) {
  HostDir host;
  host.Write("DOZEY.CFG", "BoardName=Demo Board\r\n");
  host.Write("INFO.0", DropFile().Text());
  host.WriteDayStamps(500, kInstallStamp);

  PtySession door(host.Door({"LOCAL"}));
  ASSERT_TRUE(door.ReadUntil(kEntryPrompt, kScreenTimeoutMs)) << door.screen().Dump();
  door.Send("E");
  ASSERT_TRUE(door.ReadUntil(kSquarePrompt, kScreenTimeoutMs)) << door.screen().Dump();
  door.Send("i");
  ASSERT_TRUE(door.ReadUntil(IsInn, kScreenTimeoutMs)) << door.screen().Dump();
  ExpectInnAndStatus(door.screen());

  door.Send("v");
  ASSERT_TRUE(door.ReadUntil("<MORE>", kScreenTimeoutMs)) << door.screen().Dump();
  EXPECT_EQ(door.screen().Row(1), "Ann Lee's stats...");
  // The width counts screen columns, not bytes: 18 columns of label and the one-half sign make 19,
  // though the sign takes two bytes in UTF-8.
  EXPECT_EQ(door.screen().Text(7, 1, 19), "Level           : \u00bd");
  EXPECT_EQ(door.screen().Text(7, 37, 28), "Hitpoints       : (20 of 20)");
  door.Send(" ");
  ASSERT_TRUE(door.ReadUntil(IsInn, kScreenTimeoutMs)) << door.screen().Dump();
  // The full comparison is repeated after each errand, so anything left over from the stats or the
  // announcement would show.
  ExpectInnAndStatus(door.screen());

  door.Send("m");
  ASSERT_TRUE(door.ReadUntil("Make announcement (Y/N)?", kScreenTimeoutMs))
      << door.screen().Dump();
  door.Send("y");
  ASSERT_TRUE(door.ReadUntil("Enter message now..blank line quits!", kScreenTimeoutMs));
  // Both returns go out at once: the first ends the text line, the second is the blank line that
  // ends the message. The door has to keep the second until it asks for the next line.
  door.Send("Hello from the inn\r\r");
  ASSERT_TRUE(door.ReadUntil(IsInn, kScreenTimeoutMs)) << door.screen().Dump();
  ExpectInnAndStatus(door.screen());

  door.Send("g");
  ASSERT_TRUE(door.ReadUntil("Do you agree?", kScreenTimeoutMs)) << door.screen().Dump();
  door.Send("y");
  ASSERT_TRUE(door.ReadUntil("RETURNING TO THE MUNDANE WORLD...", kScreenTimeoutMs))
      << door.screen().Dump();
  door.Send("\r");
  ASSERT_TRUE(door.ReadUntil(std::string(kFarewell) + "Demo Board", kScreenTimeoutMs))
      << door.screen().Dump();
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  // This visit did pass through the town square, so its text stands earlier in the output. The
  // search therefore starts at the last "Do you agree?" and covers only what came after the room
  // was offered.
  EXPECT_EQ(door.output().find("Somehow, this seems", door.output().rfind("Do you agree?")),
            std::string::npos)
      << "the room ends the visit without going back to the square";

  // The mail carries the gain and not the new total: the stats showed 20, the room makes it 21,
  // and 1 is credited.
  EXPECT_EQ(host.Read("MAIL1.DAT"), "`;1\r\n") << "one hit point above the starting 20";
  // Only the beginning is compared, since a separator line follows the message in the news.
  EXPECT_EQ(host.Read("LOGNOW.TXT").rfind("Ann announces...\r\n  Hello from the inn\r\n", 0), 0u);
  EXPECT_EQ(host.DayStamp(2), TodayNumber());
  EXPECT_TRUE(host.LockFiles().empty());
}

}  // namespace
