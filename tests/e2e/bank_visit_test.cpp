// A whole visit of the sysop's own player (LOCAL, INFO.0) that sends dream gold home through
// the bank.
#include <gtest/gtest.h>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"

namespace {

// The day stamps start at kInstallStamp, so finding TodayNumber() in one after the run shows that
// the visit was handed over.
class BankVisit : public testing::Test {
 protected:
  void SetUp() override {
    host.Write("DOZEY.CFG", "BoardName=Demo Board\r\n");
    host.Write("INFO.0", DropFile().Text());
    host.WriteDayStamps(500, kInstallStamp);
  }

  // From the square into the bank, whose menu waits for a command.
  static void EnterTheBank(PtySession& door) {
    door.Send("Y");
    // The wait needs the title as well as the prompt: the square ends in the same prompt, so the
    // prompt alone could match the screen the door is just leaving. A failed assertion returns
    // from this helper only, not from the test that called it.
    ASSERT_TRUE(door.ReadUntil(
        [](const Screen& s) {
          return s.Row(3) == "Saga Of The Grey Wyrm - Bank" && s.Row(13) == kSquarePrompt;
        },
        kScreenTimeoutMs))
        << door.screen().Dump();
  }

  HostDir host;
};

TEST_F(BankVisit, DepositAllThenTransferAllToTheOwnAliasInLowerCase) {
  PtySession door(host.Door({"LOCAL"}));
  ASSERT_TRUE(door.ReadUntil(kEntryPrompt, kScreenTimeoutMs)) << door.screen().Dump();
  door.Send("E");
  ASSERT_TRUE(door.ReadUntil(kSquarePrompt, kScreenTimeoutMs)) << door.screen().Dump();

  EnterTheBank(door);
  EXPECT_EQ(door.screen().Row(6), "Gold in hand:  500   Gold in bank:  0");
  door.Send("D");
  ASSERT_TRUE(door.ReadUntil("AMOUNT:", kScreenTimeoutMs)) << door.screen().Dump();
  // An amount of 1 stands for everything: with 500 in hand, the next look at the bank shows 0 in
  // hand and 500 in the bank.
  door.Send("1\r");
  ASSERT_TRUE(door.ReadUntil("Press a key, Ann", kScreenTimeoutMs)) << door.screen().Dump();
  EXPECT_EQ(door.screen().Row(12), "Done!");
  door.Send(" ");
  ASSERT_TRUE(door.ReadUntil(kSquarePrompt, kScreenTimeoutMs)) << door.screen().Dump();

  // The key pressed after the deposit led back to the square, so the bank has to be entered again.
  EnterTheBank(door);
  EXPECT_EQ(door.screen().Row(6), "Gold in hand:  0   Gold in bank:  500");
  door.Send("t");
  ASSERT_TRUE(door.ReadUntil("AMOUNT:", kScreenTimeoutMs)) << door.screen().Dump();
  door.Send("1\r");
  ASSERT_TRUE(door.ReadUntil("And who would you like to send this to?", kScreenTimeoutMs))
      << door.screen().Dump();
  // The alias is typed in lower case and shown back as typed, yet it must still find the player
  // whose mail file is MAIL1.DAT.
  door.Send("grey knight\r");
  ASSERT_TRUE(door.ReadUntil("Press a key, Ann", kScreenTimeoutMs)) << door.screen().Dump();
  EXPECT_EQ(door.screen().Row(14), " grey knight");
  EXPECT_EQ(door.screen().Row(16), "Done!");
  EXPECT_EQ(door.screen().Row(19), "grey knight will be notified!");
  door.Send(" ");
  ASSERT_TRUE(door.ReadUntil(kSquarePrompt, kScreenTimeoutMs)) << door.screen().Dump();

  door.Send("Q");
  ASSERT_TRUE(door.ReadUntil(std::string(kFarewell) + "Demo Board", kScreenTimeoutMs))
      << door.screen().Dump();
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));

  // Read only after the process has ended. The 1 typed at the transfer again meant the whole
  // balance, so both lines carry 500.
  EXPECT_EQ(host.Read("MAIL1.DAT"),
            "Ann Lee has transfered 500 gold to your account.\r\n"
            "`b500\r\n");
  EXPECT_EQ(host.DayStamp(2), TodayNumber());
  // A lock file left behind would outlive the process that held it.
  EXPECT_TRUE(host.LockFiles().empty());
}

}  // namespace
