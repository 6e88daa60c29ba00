// A caller on the board's own connection (any driver but INTERNAL): the door talks on its
// standard input and output, here the session's pseudo-terminal, as Linux boards run doors.
#include <gtest/gtest.h>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"
#include "e2e/whole_visit.h"

namespace {

// The argument 2 makes the door read INFO.2, which names port 1 and the FOSSIL driver. A test that
// needs other values writes INFO.2 again before it starts the door, since the file is read by that
// process.
class BoardConnection : public testing::Test {
 protected:
  void SetUp() override {
    host.Write("DOZEY.CFG", "BoardName=Demo Board\r\n");
    host.WriteDayStamps(500, kInstallStamp);
    DropFile drop;
    drop.com_port = "1";
    drop.speed = "57600";
    drop.driver = "FOSSIL";
    host.Write("INFO.2", drop.Text());
  }

  HostDir host;
};

TEST_F(BoardConnection, VisitRunsOnStandardInputAndOutput) {
  PtySession door(host.Door({"2"}));
  ASSERT_TRUE(door.ReadUntil(kEntryPrompt, kScreenTimeoutMs)) << door.screen().Dump();
  ExpectEntryDream(door.screen());
  EXPECT_EQ(door.screen().Row(25), "") << "the sysop's status line never reaches the caller";
  door.Send("G");
  ASSERT_TRUE(door.ReadUntil(std::string(kFarewell) + "Demo Board", kScreenTimeoutMs));
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  EXPECT_EQ(host.DayStamp(2), TodayNumber());
}

TEST_F(BoardConnection, APortAbove255IsTheBoardsConnectionToo) {
  DropFile drop;
  // 300 does not fit in one byte, so a port number cut down to 8 bits would become 44. The visit
  // must run just as it does on port 1.
  drop.com_port = "300";
  drop.speed = "57600";
  drop.driver = "FOSSIL";
  host.Write("INFO.2", drop.Text());
  PtySession door(host.Door({"2"}));
  ASSERT_TRUE(door.ReadUntil(kEntryPrompt, kScreenTimeoutMs)) << door.screen().Dump();
  door.Send("G");
  ASSERT_TRUE(door.ReadUntil(std::string(kFarewell) + "Demo Board", kScreenTimeoutMs));
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  EXPECT_EQ(host.DayStamp(2), TodayNumber());
}

TEST_F(BoardConnection, AnySpeedInTheDropFileIsTheBoardsBusiness) {
  for (const char* speed : {"14400", "33600"}) {
    // A directory for each speed keeps the runs apart: a day stamp already moved by the first run
    // would prove nothing about the second. It has no DOZEY.CFG, so the farewell is awaited
    // without a board name.
    HostDir board;
    board.WriteDayStamps(500, kInstallStamp);
    DropFile drop;
    drop.com_port = "1";
    drop.speed = speed;
    drop.driver = "FOSSIL";
    board.Write("INFO.2", drop.Text());
    PtySession door(board.Door({"2"}));
    ASSERT_TRUE(door.ReadUntil(kEntryPrompt, kScreenTimeoutMs)) << speed << door.screen().Dump();
    door.Send("G");
    ASSERT_TRUE(door.ReadUntil(kFarewell, kScreenTimeoutMs)) << door.screen().Dump();
    ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
    EXPECT_EQ(board.DayStamp(2), TodayNumber()) << speed;
    // The error trap writes its line to DEBUG.MUL, so the file's absence shows that the speed was
    // not taken for a bad item.
    EXPECT_FALSE(board.Exists("DEBUG.MUL")) << speed;
  }
}

TEST_F(BoardConnection, BoardDroppingTheSessionHandsNothingOver) {
  PtySession door(host.Door({"2"}));
  ASSERT_TRUE(door.ReadUntil(kEntryPrompt, kScreenTimeoutMs)) << door.screen().Dump();
  door.Send("E");
  ASSERT_TRUE(door.ReadUntil(kSquarePrompt, kScreenTimeoutMs)) << door.screen().Dump();
  // The caller is already in the square here, so a visit is under way when the line drops. The
  // process must still end with a clean exit, but the day stamp stays at kInstallStamp and no mail
  // is written.
  door.HangUp();
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  EXPECT_EQ(host.DayStamp(2), kInstallStamp);
  EXPECT_FALSE(host.Exists("MAIL1.DAT"));
  EXPECT_TRUE(host.LockFiles().empty());
}

TEST(BoardConnectionVisit, EveryPlaceReachesTheCaller) {
  HostDir host;
  PrepareWholeVisit(host, "", "57600", "FOSSIL");
  PtySession door(host.Door({"1"}));
  BoardConnectionEnds ends(door);
  // The walk makes its assertions inside a helper, and those stop only the helper. Without this
  // wrapper the test would go on to wait for the exit of a door that is stuck halfway.
  ASSERT_NO_FATAL_FAILURE(WalkWholeVisit(ends));
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  ExpectWholeVisitHandedOver(host);
}

}  // namespace
