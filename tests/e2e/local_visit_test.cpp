// Whole visits of the sysop's own player (LOCAL, INFO.0) on the console's pseudo-terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"
#include "e2e/under_emulator.h"

namespace {

// Each test gets a fresh host directory with a settings file, player 1's drop file and 500 day
// stamps. The stamps are all set to the install day, so that any record the door writes stands
// out.
class LocalVisit : public testing::Test {
 protected:
  void SetUp() override {
    // The first line is a remark that the door has to pass over: the farewell names Demo Board
    // only if the second line is read.
    host.Write("DOZEY.CFG", "; the demo board\r\nBoardName=Demo Board\r\n");
    host.Write("INFO.0", DropFile().Text());
    host.WriteDayStamps(500, kInstallStamp);
  }

  // The farewell stands on the screen, then the door ends cleanly.
  void ExpectFarewellAndExit(PtySession& door) {
    ASSERT_TRUE(door.ReadUntil(std::string(kFarewell) + "Demo Board", kScreenTimeoutMs))
        << door.screen().Dump();
    EXPECT_EQ(door.screen().Text(5, 1, 48), std::string(kFarewell) + "Demo Board");
    ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  }

  // What a completed visit leaves: today's stamp for player 1 and nothing else changed.
  void ExpectStampedAndNothingElse() {
    // Player 1's stamp is in record 2. The records on both sides are checked as well, which
    // catches a write that lands one record off.
    EXPECT_EQ(host.DayStamp(2), TodayNumber());
    EXPECT_EQ(host.DayStamp(1), kInstallStamp);
    EXPECT_EQ(host.DayStamp(3), kInstallStamp);
    // 500 records of 4 bytes make 2000, so the file was neither cut short nor lengthened.
    EXPECT_EQ(host.Read("DOZEY.DTE").size(), 2000u);
    // DOZEY.LOG is the one name here that the set-up does not make: the door adds it during the
    // visit.
    const std::vector<std::string> files{"DOZEY.CFG", "DOZEY.DTE", "DOZEY.LOG", "INFO.0",
                                         "dozey"};
    EXPECT_EQ(host.Names(), files)
        << "nothing was gained, so no mail; no lock or temporary file is left";
  }

  HostDir host;
};

TEST_F(LocalVisit, StatusLineThenEntryDreamThenGetOut) {
  PtySession door(host.Door({"LOCAL"}));
  ASSERT_TRUE(door.ReadUntil(kEntryPrompt, kScreenTimeoutMs)) << door.screen().Dump();
  const Screen& screen = door.screen();
  const std::string status = "ann lee (Grey Knight) on port 0 at 0";
  // The status text is 36 characters long and 8 blanks follow, so the minutes begin in column 45.
  EXPECT_EQ(screen.Row(25), status + std::string(8, ' ') + "30 min left")
      << "the caller's minutes left beside the line";
  // Screen columns count from 1 and string positions from 0, hence the column - 1. Blanks are
  // passed over, so only columns with a visible character are held to the colour.
  for (int column = 1; column <= static_cast<int>(status.size()); ++column) {
    if (status[static_cast<std::size_t>(column - 1)] != ' ') {
      EXPECT_EQ(screen.Colour(25, column), 11) << "column " << column;
    }
  }
  ExpectEntryDream(screen);

  door.Send("x");  // not one of the choices
  // A key that is ignored brings nothing to wait for, so the test reads for a fixed 300 ms and
  // then checks that the dream still stands.
  door.ReadFor(300);
  EXPECT_EQ(door.screen().Row(5), "You wander aimlessly through the forest....");
  door.Send("g");
  ExpectFarewellAndExit(door);
  // The whole output is searched and not the screen, because a square that was drawn and then
  // cleared would be gone from the screen by now.
  EXPECT_EQ(door.output().find("Somehow, this seems"), std::string::npos)
      << "G leaves at once, without the town square";
  ExpectStampedAndNothingElse();
}

TEST_F(LocalVisit, EnterTheRealmThenQuitFromTheTownSquare) {
  PtySession door(host.Door({"LOCAL"}));
  ASSERT_TRUE(door.ReadUntil(kEntryPrompt, kScreenTimeoutMs)) << door.screen().Dump();
  door.Send("E");
  ASSERT_TRUE(door.ReadUntil(kSquarePrompt, kScreenTimeoutMs)) << door.screen().Dump();
  ExpectTownSquare(door.screen(), "Demo Board");
  EXPECT_EQ(door.screen().Row(25), "ann lee (Grey Knight) on port 0 at 0        30 min left");

  door.Send("Q");
  ExpectFarewellAndExit(door);
  ExpectStampedAndNothingElse();
}

TEST_F(LocalVisit, AnAnnouncementFromTheTownSquareReachesTheNews) {
  PtySession door(host.Door({"LOCAL"}));
  ASSERT_TRUE(door.ReadUntil(kEntryPrompt, kScreenTimeoutMs)) << door.screen().Dump();
  door.Send("E");
  ASSERT_TRUE(door.ReadUntil(kSquarePrompt, kScreenTimeoutMs)) << door.screen().Dump();
  door.Send("M");
  ASSERT_TRUE(door.ReadUntil("Make announcement (Y/N)?", kScreenTimeoutMs))
      << door.screen().Dump();
  door.Send("Y");
  ASSERT_TRUE(door.ReadUntil("Enter message now..blank line quits!", kScreenTimeoutMs));
  // The colour code is typed as two plain characters, and the news below has to hold it just as it
  // was typed.
  door.Send("Hear `0ye, all!\r");
  door.Send("The dream is real.\r");
  door.Send("\r");
  ASSERT_TRUE(door.ReadUntil(kSquarePrompt, kScreenTimeoutMs)) << door.screen().Dump();
  // The door is still running here, so this also shows that the news is written by the time the
  // square's prompt returns and not only at the end of the visit.
  EXPECT_EQ(host.Read("LOGNOW.TXT"),
            "Ann announces...\r\n  Hear `0ye, all!\r\n  The dream is real.\r\n"
            "`.                                `2-`0=`2-`0=`2-`0=`2-\r\n");

  door.Send("Q");
  ExpectFarewellAndExit(door);
  // ExpectStampedAndNothingElse would not fit this visit: LOGNOW.TXT is now in the directory too.
  EXPECT_EQ(host.DayStamp(2), TodayNumber());
  EXPECT_TRUE(host.LockFiles().empty());
}

TEST_F(LocalVisit, SecondVisitOnTheSameDayIsRefusedAndStampedAgain) {
  {
    PtySession first(host.Door({"LOCAL"}));
    ASSERT_TRUE(first.ReadUntil(kEntryPrompt, kScreenTimeoutMs)) << first.screen().Dump();
    first.Send("G");
    ExpectFarewellAndExit(first);
  }
  // The second visit writes the same day number again, so the bytes of the file cannot show that
  // it was written. Only the modification time can, and nanoseconds are compared too because both
  // writes may fall within one second.
  struct stat before {};
  ASSERT_EQ(stat(host.File("DOZEY.DTE").c_str(), &before), 0);

  PtySession second(host.Door({"LOCAL"}));
  ASSERT_TRUE(second.ReadUntil("<MORE>", kScreenTimeoutMs)) << second.screen().Dump();
  ExpectRefusal(second.screen());
  // The refusal has to come in place of the entry dream, not after it.
  EXPECT_EQ(second.output().find("You wander aimlessly"), std::string::npos);
  second.Send(" ");
  ExpectFarewellAndExit(second);

  struct stat after {};
  ASSERT_EQ(stat(host.File("DOZEY.DTE").c_str(), &after), 0);
  EXPECT_TRUE(after.st_mtim.tv_sec != before.st_mtim.tv_sec ||
              after.st_mtim.tv_nsec != before.st_mtim.tv_nsec)
      << "the refusal's return writes the stamp again";
  ExpectStampedAndNothingElse();
}

TEST_F(LocalVisit, NoMinutesLeftEndsTheVisitAtTheFirstPrompt) {
  DropFile drop;
  drop.minutes = "0";
  // This replaces the drop file from SetUp and must be done before the door starts.
  host.Write("INFO.0", drop.Text());
  PtySession door(host.Door({"LOCAL"}));
  ASSERT_TRUE(door.ReadUntil("Time Has EXPIRED", kScreenTimeoutMs)) << door.screen().Dump();
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  EXPECT_EQ(host.DayStamp(2), kInstallStamp) << "the player may come back today";
  EXPECT_TRUE(host.LockFiles().empty());
}

}  // namespace

namespace {

// The sysop's terminal goes away without a SIGHUP reaching the door (it is not the door's
// controlling terminal): end of file and EIO on the console end the visit as a lost carrier
// does, long before the caller's time is up.
TEST(LocalVisitWithoutSighup, TheTerminalGoingAwayEndsTheVisit) {
  SKIP_UNDER_EMULATOR(kStartedByAShell);
  HostDir host;
  host.Write("INFO.0", DropFile().Text());
  host.WriteDayStamps(500, kInstallStamp);
  // Door is called only for the working directory and environment it fills in; the program and its
  // arguments are replaced by a shell that starts the door.
  PtyProgram shell = host.Door({});
  shell.path = "/bin/sh";
  // The argument after the script becomes $0, the door's path. An ignored SIGHUP stays ignored in
  // the programs a shell starts, so both the shell and the door outlive the hang-up, and setsid
  // takes the door out of the terminal's session. The shell waits for the door and then writes its
  // exit status into the working directory, where the test can find it.
  shell.args = {"-c", "trap '' HUP; setsid \"$0\" LOCAL; echo \"door ended $?\" > ended.txt",
                host.File("dozey")};
  PtySession session(shell);
  ASSERT_TRUE(session.ReadUntil(kEntryPrompt, kScreenTimeoutMs)) << session.screen().Dump();
  // The shell's child is looked up before the hang-up, while it is sure to be running, and is
  // needed only for the clean-up below. If the file cannot be read, door stays -1.
  pid_t door = -1;
  std::ifstream("/proc/" + std::to_string(session.pid()) + "/task/" +
                std::to_string(session.pid()) + "/children") >> door;
  session.HangUp();

  const auto start = std::chrono::steady_clock::now();
  // The shell's note is the sign that the door has ended, as the session itself is already closed.
  // The deadline uses the steady clock, so a change of the system time cannot stretch or cut it.
  while (!host.Exists("ended.txt") &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A door that did not end in time is killed so that it does not outlive the test, and the check
  // below then fails. The door > 0 guard matters: kill with -1 would signal every process this
  // account may reach.
  if (!host.Exists("ended.txt") && door > 0) kill(door, SIGKILL);
  EXPECT_EQ(host.Read("ended.txt"), "door ended 0\n");
  EXPECT_EQ(host.DayStamp(2), kInstallStamp) << "nothing is handed over";
  EXPECT_TRUE(host.LockFiles().empty());
}

}  // namespace
