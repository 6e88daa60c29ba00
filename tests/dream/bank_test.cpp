/*
 * Runs the bank on scripted keys and checks what it showed and what it did to the player's gold. A
 * run sets the balances, types the keys, calls Bank and flushes the terminal, in that order,
 * because Bank reads the keys as it goes and the output is examined afterwards. The bytes are then
 * cut at each screen clear: page 0 is the menu and page 1 the action taken. Most tests replay a
 * page into a Screen to read rows and colours, while BankBytes compares the raw bytes sent down a
 * remote line. Table tests build a new door for each case, so no gold or output carries over.
 */
#include "dream/bank.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dream/dream_test_kit.h"
#include "dream/town_square.h"
#include "e2e/expected_screens.h"

namespace {

// Deposits are refused with this text, withdrawals and transfers with the next. The choice follows
// the action and not the cause: a deposit the bank has no room for is also answered with this one.
const std::string kNotOnYou = "\"I'm afraid you don't have that much on you sir.\"";
const std::string kNotInAccount =
    "\"I'm afraid you don't have that much in your account, sir.\"";

class BankTest : public ::testing::Test {
 protected:
  BankTest() {
    // Gives the door the port, speed and board name; the first two appear in kAnnsStatusLine,
    // which the tests expect on row 25.
    MeetAnn(t);
    t.clock.give_up_after = 60;  // a key missing from the script fails the test at once
  }

  // One visit to the bank on these keys, with these balances; the bytes it showed.
  std::string Visit(std::string_view keys, std::int16_t gold, std::int16_t bank) {
    t.door.self.Gold = gold;
    t.door.self.BankGold = bank;
    t.console->Type(keys);
    dozey::Bank(t.door);
    // The output is read straight after this, so whatever the terminal still holds has to be
    // written out first.
    t.door.term.Flush();
    return t.console->output;
  }

  // The screen of the action the visit took, as it stood when the bank was left.
  static void ShowAction(Screen& screen, const std::string& bytes) {
    // ASSERT_EQ leaves the function it stands in and needs a void one, so the screen is filled
    // through a parameter instead of being returned.
    ASSERT_EQ(PageCount(bytes), 2) << "the menu, then one action";
    // The action is the last page. ShowPage finds no later clear to stop at and feeds all the
    // bytes.
    ShowPage(screen, bytes, 1);
  }

  // The test framework builds a new fixture for each test, so each starts with its own door, clock
  // and console.
  TestDoor t;
};

TEST_F(BankTest, MenuShowsBothBalancesAndTheFourChoices) {
  // The x is none of the four choices. It is passed over without drawing the menu again, which the
  // page count of 1 confirms.
  const std::string bytes = Visit("xR", 500, 0);
  ASSERT_EQ(PageCount(bytes), 1) << "R goes back to the square at once";
  Screen s;
  ShowPage(s, bytes, 0);

  ExpectBankMenu(s);
  EXPECT_EQ(s.Row(6), "Gold in hand:  500   Gold in bank:  0");
  // The label with its trailing blank fills columns 1 to 14 and \" 500\" fills 15 to 18. The
  // second label, with three blanks before it and one after, is 17 wide, so the bank's number
  // begins at 36.
  EXPECT_EQ(ColourOfRun(s, 6, 1, 14), 2);
  EXPECT_EQ(ColourOfRun(s, 6, 15, 4), 10);
  EXPECT_EQ(ColourOfRun(s, 6, 19, 17), 2);
  EXPECT_EQ(ColourOfRun(s, 6, 36, 2), 10);
  EXPECT_EQ(s.Row(25), kAnnsStatusLine);
  EXPECT_EQ(t.door.self.Gold, 500);
  EXPECT_EQ(t.door.self.BankGold, 0);
}

// The bytes the caller was sent for each screen of a visit, each without its clear.
std::vector<std::string> SentScreens(std::string_view keys, std::int16_t gold,
                                     std::int16_t bank) {
  // A remote line is needed here because the bytes are taken from what the link sent, not from the
  // local console.
  TestDoor t(TestDoor::Line::Remote);
  t.door.self.Gold = gold;
  t.door.self.BankGold = bank;
  t.console->Type(keys);
  dozey::Bank(t.door);
  t.door.term.Flush();
  std::vector<std::string> screens;
  const std::string& sent = t.links.link.sent;
  // Each pass handles one clear and moves on to the next; the loop ends when there is none. Bytes
  // sent before the first clear are left out.
  for (std::size_t at = sent.find("\x1b[2J"); at != std::string::npos;) {
    const std::size_t next = sent.find("\x1b[2J", at + 1);
    // The clear is 4 bytes long. With clears at 0 and 100, the first screen is the 96 bytes from
    // offset 4. The last screen has no clear after it, and npos as the length takes everything to
    // the end.
    screens.push_back(sent.substr(at + 4, next == std::string::npos ? next : next - at - 4));
    at = next;
  }
  return screens;
}

// Colour changes and cursor moves leave in the order the bank's steps give them.
TEST(BankBytes, ScreensSendTheirStepsInOrder) {
  const std::string& rule = kShortRule;
  // D chooses the deposit, 1 and Enter give the amount, and the blank answers the wait for a key
  // at the end.
  const std::vector<std::string> deposit = SentScreens("D1\r ", 500, 0);
  ASSERT_EQ(deposit.size(), 2u);
  // The colour is sent again even where it does not change, as between the bank balance and the
  // first choice, so a comparison of the finished screen alone would not notice a missing step.
  EXPECT_EQ(deposit[0],
            "\x1b[3;1H\x1b[0;1;37;40mSaga Of The Grey Wyrm - \x1b[0;32;40mBank"
            "\x1b[4;1H\x1b[0;1;32;40m" + rule +
            "\x1b[6;1H\x1b[0;32;40mGold in hand: \x1b[0;1;32;40m 500"
            "\x1b[0;32;40m   Gold in bank: \x1b[0;1;32;40m 0"
            "\x1b[0;32;40m"
            "\x1b[8;5H\x1b[0;32;40m(\x1b[0;35;40mD\x1b[0;32;40m)eposit"
            "\x1b[9;5H\x1b[0;32;40m(\x1b[0;35;40mW\x1b[0;32;40m)ithdraw"
            "\x1b[10;5H\x1b[0;32;40m(\x1b[0;35;40mT\x1b[0;32;40m)ransfer"
            "\x1b[11;5H\x1b[0;32;40m(\x1b[0;35;40mR\x1b[0;32;40m)eturn to town"
            "\x1b[13;1H\x1b[0;32;40mYour command, \x1b[0;1;32;40mAnn  \r\n");
  // Deposit and transfer open with the same bytes up to the bank balance, as both start with 500
  // in hand. The label here has no trailing blank, so one blank stands before the number where the
  // menu shows two.
  const std::string account =
      "\x1b[3;1H\x1b[0;1;37;40mYe Olde Bank\x1b[4;1H\x1b[0;1;35;40m" + rule +
      "\x1b[6;1H\x1b[0;32;40mGold in hand:\x1b[0;1;32;40m 500"
      "\x1b[0;32;40m   Gold in bank:\x1b[0;1;32;40m ";
  EXPECT_EQ(deposit[1],
            account + "0\r\n\r\n"
            "\x1b[0;32;40m\"How much gold would you like to deposit?\""
            "\x1b[0;1;32;40m  (1 for ALL of it)\r\n"
            "\x1b[0;1;32;40m\r\nAMOUNT:  1\r"
            "\r\n\r\n\x1b[0;1;37;40mDone!\r\n\r\n"
            "\x1b[0;32;40mPress a key, \x1b[0;1;32;40mAnn  \r\n");

  // No colour is sent between the question and AMOUNT, so a transfer's amount stays in the
  // question's colour, while a deposit switches to light green for its hint and amount.
  const std::vector<std::string> transfer = SentScreens("T1\rdragon\r ", 500, 800);
  ASSERT_EQ(transfer.size(), 2u);
  EXPECT_EQ(transfer[1],
            account + "800\r\n\r\n"
            "\x1b[0;32;40m\"How much gold would you like to transfer?\"\r\n"
            "\r\nAMOUNT:  1\r"
            "\r\n\r\n\"And who would you like to send this to?\"\r\n"
            "\r\n dragon\r"
            "\r\n\r\n\x1b[0;1;37;40mDone!\r\n\r\n"
            "\r\n\x1b[0;32;40mdragon will be notified!\r\n\r\n"
            "\x1b[0;32;40mPress a key, \x1b[0;1;32;40mAnn  \r\n");

  const std::vector<std::string> refused = SentScreens("W801\r ", 500, 800);
  ASSERT_EQ(refused.size(), 2u);
  // The part before the typed amount is skipped. What remains runs to the end of the bytes, so the
  // comparison also shows that nothing follows the key prompt.
  const std::size_t typed = refused[1].find("AMOUNT:  801\r");
  ASSERT_NE(typed, std::string::npos);
  // There is no colour change from the typed amount to the end. The refusal and the key prompt
  // therefore keep the colour the amount was typed in.
  EXPECT_EQ(refused[1].substr(typed),
            "AMOUNT:  801\r\r\n"
            "\"I'm afraid you don't have that much in your account, sir.\"\r\n"
            "Press a key, Ann  \r\n");
}

TEST_F(BankTest, NegativeBalancesShowTheirSignInTheNumbersPlace) {
  Screen s;
  // The minus takes the place of the blank, so -5 stands one blank after its label while 12 stands
  // two after its own.
  ShowPage(s, Visit("r", -5, 12), 0);
  EXPECT_EQ(s.Row(6), "Gold in hand: -5   Gold in bank:  12");
}

TEST_F(BankTest, DepositScreenTypesInLightGreenAndSaysDone) {
  Screen s;
  ShowAction(s, Visit("d1\r ", 500, 0));

  EXPECT_EQ(s.Row(3), "Ye Olde Bank");
  EXPECT_EQ(ColourOfRun(s, 3, 1, 12), 15);
  EXPECT_EQ(s.Row(4), kShortRule);
  EXPECT_EQ(ColourOfRun(s, 4, 1, 74), 13);
  // The screen is drawn before the amount is asked for, so it still shows 500 and 0 although the
  // gold has moved by the end of the visit.
  EXPECT_EQ(s.Row(6), "Gold in hand: 500   Gold in bank: 0") << "the balances before";
  EXPECT_EQ(ColourOfRun(s, 6, 1, 13), 2);
  EXPECT_EQ(ColourOfRun(s, 6, 14, 4), 10);
  EXPECT_EQ(ColourOfRun(s, 6, 18, 16), 2);
  EXPECT_EQ(ColourOfRun(s, 6, 34, 2), 10);
  EXPECT_EQ(s.Row(7), "");
  EXPECT_EQ(s.Row(8), "\"How much gold would you like to deposit?\"  (1 for ALL of it)");
  // The question with its quotation marks is 42 characters long. The hint, counting its two
  // leading blanks, takes the 19 columns from 43.
  EXPECT_EQ(ColourOfRun(s, 8, 1, 42), 2);
  EXPECT_EQ(ColourOfRun(s, 8, 43, 19), 10);
  EXPECT_EQ(s.Row(9), "");
  EXPECT_EQ(s.Row(10), "AMOUNT:  1");
  EXPECT_EQ(ColourOfRun(s, 10, 1, 10), 10);
  EXPECT_EQ(s.Row(11), "");
  EXPECT_EQ(s.Row(12), "Done!");
  EXPECT_EQ(ColourOfRun(s, 12, 1, 5), 15);
  EXPECT_EQ(s.Row(13), "");
  // The bank sends two blanks after the name, as BankBytes shows; Row reads the line without them.
  EXPECT_EQ(s.Row(14), "Press a key, Ann");
  EXPECT_EQ(ColourOfRun(s, 14, 1, 13), 2);
  EXPECT_EQ(ColourOfRun(s, 14, 14, 3), 10);
  EXPECT_EQ(s.Row(25), kAnnsStatusLine);
  // An amount of 1 stands for all the gold in hand, so all 500 is moved and not a single coin.
  EXPECT_EQ(t.door.self.Gold, 0);
  EXPECT_EQ(t.door.self.BankGold, 500);
}

TEST_F(BankTest, WithdrawalScreenAsksItsOwnQuestion) {
  Screen s;
  ShowAction(s, Visit("W800\r\r", 0, 800));
  EXPECT_EQ(s.Row(8), "\"How much gold would you like to withdraw?\"  (1 for ALL of it)");
  // \"withdraw\" is one letter longer than \"deposit\", which moves the hint from column 43 to 44.
  EXPECT_EQ(ColourOfRun(s, 8, 44, 19), 10);
  EXPECT_EQ(s.Row(10), "AMOUNT:  800");
  EXPECT_EQ(ColourOfRun(s, 10, 1, 12), 10);
  EXPECT_EQ(s.Row(12), "Done!");
  EXPECT_EQ(s.Row(14), "Press a key, Ann");
}

TEST_F(BankTest, RefusalsStandInTheColourTheAmountWasTypedIn) {
  struct Case {
    std::string keys;
    std::string refusal;
    int colour;
  };
  // Each amount is one more than the balance it is taken from: 501 against 500 in hand, 801
  // against 800 in the bank. The transfer expects colour 2 because its amount is typed in the
  // question's colour.
  for (const Case& c : {Case{"D501\r ", kNotOnYou, 10}, Case{"W801\r ", kNotInAccount, 10},
                        Case{"T801\r ", kNotInAccount, 2}}) {
    SCOPED_TRACE(c.keys);
    TestDoor door;
    MeetAnn(door);
    door.door.self.Gold = 500;
    door.door.self.BankGold = 800;
    door.console->Type(c.keys);
    dozey::Bank(door.door);
    door.door.term.Flush();
    Screen s;
    ShowAction(s, door.console->output);
    EXPECT_EQ(ColourOfRun(s, 10, 1, 7), c.colour) << "AMOUNT:";
    // A refusal comes directly under the amount and the key prompt under that. After a deposit or
    // withdrawal that succeeds, row 11 is empty and row 12 reads Done!
    EXPECT_EQ(s.Row(11), c.refusal);
    EXPECT_EQ(ColourOfRun(s, 11, 1, static_cast<int>(c.refusal.size())), c.colour);
    EXPECT_EQ(s.Row(12), "Press a key, Ann");
    EXPECT_EQ(ColourOfRun(s, 12, 1, 16), c.colour) << "one text in one colour";
    EXPECT_EQ(s.Row(13), "");
    EXPECT_EQ(door.door.self.Gold, 500);
    EXPECT_EQ(door.door.self.BankGold, 800);
    // Together with the two balances above, this shows that a refusal moves no gold at all,
    // including the transfer's.
    EXPECT_EQ(door.door.self.TransferGold, 0);
  }
}

// What one action does to the balances, and whether it was done or refused.
TEST_F(BankTest, AmountsMoveGoldOrAreRefused) {
  // 1024 nines are far beyond any built-in integer, so the amount has to be recognised as too
  // large while the digits are being read.
  const std::string many_digits(1024, '9');
  struct Case {
    std::string what;
    std::string keys;
    std::int16_t gold, bank;
    std::int16_t gold_after, bank_after;
    bool done;
  };
  // The keys are chosen around the limits. 65537 is 1 more than 65536, so kept in 16 bits it would
  // become 1 and deposit everything. A bank holding 32000 has room for 767, which is why D767 is
  // done while D1, meaning all 1000, is refused. An amount of 0 counts as done although nothing
  // moves, so the last field cannot be worked out from the balances.
  for (const Case& c : {
           Case{"1 deposits all in hand", "D1\r ", 500, 0, 0, 500, true},
           Case{"1 with nothing in hand deposits nothing", "D1\r ", 0, 0, 0, 0, true},
           Case{"nothing typed is 0", "D\r ", 500, 0, 500, 0, true},
           Case{"exactly the gold in hand", "D500\r ", 500, 0, 0, 500, true},
           Case{"one more than in hand", "D501\r ", 500, 0, 500, 0, false},
           Case{"leading zeros", "D000000000000000000000250\r ", 500, 0, 250, 250, true},
           Case{"letters are not taken", "D2x5\r ", 500, 0, 475, 25, true},
           Case{"a mistake taken back", "D12\b5\r ", 500, 0, 485, 15, true},
           Case{"1 withdraws the whole balance", "W1\r ", 100, 800, 900, 0, true},
           Case{"exactly the balance", "W800\r ", 0, 800, 800, 0, true},
           Case{"one more than the balance", "W801\r ", 0, 800, 0, 800, false},
           Case{"a deposit above 32767", "D32768\r ", 32767, 0, 32767, 0, false},
           Case{"a withdrawal of many digits", "W" + many_digits + "\r ", 0, 32767, 0, 32767,
                false},
           Case{"digits that would wrap to a small number", "D65537\r ", 500, 0, 500, 0, false},
           // Gold the other side cannot hold is refused, not lost.
           Case{"a deposit that would pass 32767 in the bank", "D1\r ", 1000, 32000, 1000,
                32000, false},
           Case{"a deposit that just fills the bank", "D767\r ", 1000, 32000, 233, 32767, true},
           Case{"a withdrawal that would pass 32767 in hand", "W1\r ", 32000, 1000, 32000,
                1000, false},
           Case{"a withdrawal that just fills the hand", "W767\r ", 32000, 1000, 32767, 233,
                true},
       }) {
    SCOPED_TRACE(c.what);
    TestDoor door;
    MeetAnn(door);
    door.clock.give_up_after = 60;
    door.door.self.Gold = c.gold;
    door.door.self.BankGold = c.bank;
    door.console->Type(c.keys);
    dozey::Bank(door.door);
    door.door.term.Flush();
    EXPECT_EQ(door.door.self.Gold, c.gold_after);
    EXPECT_EQ(door.door.self.BankGold, c.bank_after);
    EXPECT_EQ(door.door.self.TransferGold, 0);
    Screen s;
    ShowAction(s, door.console->output);
    // Row 12 tells the outcomes apart: a refusal has its key prompt there instead.
    EXPECT_EQ(s.Row(12) == "Done!", c.done) << s.Dump();
    if (!c.done) {
      // The first key decides which text is due, also when the cause is the limit on the receiving
      // side.
      const std::string& refusal = c.keys[0] == 'D' ? kNotOnYou : kNotInAccount;
      EXPECT_NE(s.Dump().find(refusal), std::string::npos) << s.Dump();
    }
  }
}

TEST_F(BankTest, TransferTakesTheGoldAndNamesTheRecipient) {
  Screen s;
  ShowAction(s, Visit("T1\rdragon\r ", 500, 800));

  EXPECT_EQ(s.Row(6), "Gold in hand: 500   Gold in bank: 800");
  EXPECT_EQ(s.Row(8), "\"How much gold would you like to transfer?\"")
      << "no hint, although 1 means all of it";
  EXPECT_EQ(ColourOfRun(s, 8, 1, 42), 2);
  EXPECT_EQ(s.Row(10), "AMOUNT:  1");
  EXPECT_EQ(ColourOfRun(s, 10, 1, 10), 2);
  // The gaps are part of the layout. Two empty rows, 17 and 18, separate Done! from the notice,
  // where the other steps are one row apart.
  for (int row : {9, 11, 13, 15, 17, 18, 20}) EXPECT_EQ(s.Row(row), "") << "row " << row;
  EXPECT_EQ(s.Row(12), "\"And who would you like to send this to?\"");
  EXPECT_EQ(ColourOfRun(s, 12, 1, 41), 2);
  EXPECT_EQ(s.Row(14), " dragon");
  // The input line begins with a blank, so the typed name starts in column 2.
  EXPECT_EQ(ColourOfRun(s, 14, 2, 6), 2);
  EXPECT_EQ(s.Row(16), "Done!");
  EXPECT_EQ(ColourOfRun(s, 16, 1, 5), 15);
  EXPECT_EQ(s.Row(19), "dragon will be notified!");
  EXPECT_EQ(ColourOfRun(s, 19, 1, 24), 2);
  EXPECT_EQ(s.Row(21), "Press a key, Ann");
  EXPECT_EQ(ColourOfRun(s, 21, 1, 13), 2);
  EXPECT_EQ(ColourOfRun(s, 21, 14, 3), 10);

  EXPECT_EQ(t.door.self.BankGold, 0) << "1 transfers all 800";
  EXPECT_EQ(t.door.self.TransferGold, 800) << "Dragon typed in lower case is still Ann";
  EXPECT_EQ(t.door.self.Gold, 500);
}

// Gold always leaves the bank; only the player's own host name, case aside, is credited.
TEST_F(BankTest, OnlyTheOwnAliasIsCredited) {
  struct Case {
    std::string alias;
    std::string typed;     // the keys of the name
    std::string notified;  // row 19 as it reads
    std::int16_t credited;
  };
  // Each case sends 300 out of 800, so the bank must end at 500 whether or not the name earns a
  // credit. A trailing blank makes a different name, and an empty name is accepted but credits
  // nobody.
  for (const Case& c : {
           Case{"Dragon", "DRAGON", "DRAGON will be notified!", 300},
           Case{"Dragon", "dRaGoN", "dRaGoN will be notified!", 300},
           Case{"Dragon", "Gandalf", "Gandalf will be notified!", 0},
           Case{"Dragon", "Dragon ", "Dragon  will be notified!", 0},
           Case{"Dragon", "", " will be notified!", 0},
           // The tilde and slash cannot be typed, so these players are never credited.
           Case{"Dragon~Slayer", "Dragon~Slayer", "DragonSlayer will be notified!", 0},
           Case{"Grey/Knight", "grey/knight", "greyknight will be notified!", 0},
           Case{"Sir Ann-3", "sir ann-3", "sir ann-3 will be notified!", 300},
       }) {
    SCOPED_TRACE(c.alias + " <- " + c.typed);
    TestDoor door;
    MeetAnn(door);
    door.clock.give_up_after = 60;
    door.door.player.Alias = c.alias;
    door.door.self.BankGold = 800;
    // The blank after the second Enter answers the key prompt; the name itself ends at that Enter.
    door.console->Type("T300\r" + c.typed + "\r ");
    dozey::Bank(door.door);
    door.door.term.Flush();
    EXPECT_EQ(door.door.self.BankGold, 500);
    EXPECT_EQ(door.door.self.TransferGold, c.credited);
    Screen s;
    ShowAction(s, door.console->output);
    EXPECT_EQ(s.Row(19), c.notified);
  }
}

// What is sent home adds up to at most the 32767 the way home can hand over; a transfer
// past that is refused before the gold leaves the bank, whoever it is meant for.
TEST_F(BankTest, TransfersAddUpToWhatCanBeHandedOver) {
  struct Case {
    const char* name;
    const char* keys;
    std::int16_t bank_after, sent_after;
  };
  // With 32000 already sent, 767 more makes exactly 32767 and is accepted, while 768 would make
  // 32768. The refused cases script no name, just the x that answers the key prompt.
  for (const Case& c : {
           Case{"up to the last coin", "T767\rDragon\r ", 233, 32767},
           Case{"one coin past it", "T768\rx", 1000, 32000},
           Case{"all of it, past it", "T1\rx", 1000, 32000},
           Case{"past it, to another", "T1000\rx", 1000, 32000},
       }) {
    SCOPED_TRACE(c.name);
    TestDoor door;
    MeetAnn(door);
    door.clock.give_up_after = 60;
    door.door.self.TransferGold = 32000;
    door.door.self.BankGold = 1000;
    door.console->Type(c.keys);
    dozey::Bank(door.door);
    door.door.term.Flush();
    EXPECT_EQ(door.door.self.BankGold, c.bank_after);
    EXPECT_EQ(door.door.self.TransferGold, c.sent_after);
    Screen s;
    ShowAction(s, door.console->output);
    // An unchanged total marks the refused cases. For these the question about the recipient must
    // not appear anywhere in the output.
    if (c.sent_after == 32000) {
      EXPECT_EQ(s.Row(11), kNotInAccount);
      EXPECT_EQ(door.console->output.find("And who would you like"), std::string::npos);
    }
  }
}

TEST_F(BankTest, TransferRefusalAsksNoRecipient) {
  // 40000 exceeds both the 800 in the bank and the largest 16-bit balance. Cut to 16 bits it would
  // be negative, which must not slip past the check.
  const std::string bytes = Visit("T40000\rx", 0, 800);
  EXPECT_EQ(bytes.find("And who would you like"), std::string::npos);
  EXPECT_EQ(t.door.self.BankGold, 800);
  EXPECT_EQ(t.door.self.TransferGold, 0);
}

TEST_F(BankTest, OneActionThenBackInTheTownSquare) {
  t.door.self.StartNewDay();
  // Y enters the bank from the square. After each action the next key is read by the square again,
  // so a second Y is needed before the transfer, and Q then leaves.
  t.console->Type("YD1\r " "yT1\rDragon\r " "Q");
  EXPECT_TRUE(t.RunToExit(SquareAndHome));
  const std::string& bytes = t.console->output;
  ASSERT_EQ(PageCount(bytes), 9) << "three squares, two visits, the farewell";
  // A visit to the bank adds a menu and an action, so the squares are pages 0, 3 and 6. The
  // farewell takes the last two of the nine.
  for (int page : {0, 3, 6}) {
    Screen s;
    ShowPage(s, bytes, page);
    EXPECT_EQ(s.Row(6), "Somehow, this seems all too familiar.....") << "page " << page;
  }
  // Page 4 is the menu of the second visit. It shows the first visit's deposit, so the balances
  // are kept between visits.
  Screen second_menu;
  ShowPage(second_menu, bytes, 4);
  EXPECT_EQ(second_menu.Row(6), "Gold in hand:  0   Gold in bank:  500");
  EXPECT_EQ(t.door.self.TransferGold, 500);
  EXPECT_EQ(t.door.self.BankGold, 0);
}

}  // namespace
