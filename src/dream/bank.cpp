#include "dream/bank.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "dream/screen_frame.h"
#include "dream/screen_kit.h"
#include "run/door.h"

namespace dozey {

namespace {

// An amount typed above what a 16-bit balance can hold; more than any balance, so refused.
constexpr long kBeyondAnyBalance = 32768;

// The typed digits as an amount; nothing typed is 0.
long TypedAmount(std::string_view digits) {
  long amount = 0;
  for (char digit : digits) {
    amount = amount * 10 + (digit - '0');
    if (amount >= kBeyondAnyBalance) return kBeyondAnyBalance;
  }
  return amount;
}

// Whether a balance can take the amount whole. Gold that would not fit is refused like gold
// that is not there, so nothing vanishes between hand and bank.
bool Holds(std::int16_t balance, long amount) { return balance + amount <= INT16_MAX; }

// Case-blind on the letters a to z only, as the host compares names.
std::string UpperAtoZ(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

void BlankLine(Door& door) { door.term.PrintLine("", false, true); }

void PressAKey(Door& door) {
  Colour(door, 2);
  door.term.PrintText("Press a key, ");
  Colour(door, 10);
  door.term.PrintText(door.player.FirstName);
  HotKey(door, "");
}

// The refusal when more is asked than can be moved, in the colour the amount was typed in.
void Refuse(Door& door, std::string_view refusal) {
  BlankLine(door);
  door.term.PrintText(Speech(refusal));
  BlankLine(door);
  door.term.PrintText("Press a key, " + door.player.FirstName);
  HotKey(door, "");
}

void Done(Door& door) {
  BlankLine(door);
  BlankLine(door);
  Colour(door, 15);
  door.term.PrintLine("Done!", false, true);
  BlankLine(door);
}

enum class Action { Deposit, Withdrawal, Transfer };

// The balances, the question and the amount typed for it.
long AccountScreen(Door& door, Action action) {
  ScreenOpener(door);
  At(door, 3, 1);
  Colour(door, 15);
  door.term.PrintText("Ye Olde Bank");
  At(door, 4, 1);
  Colour(door, 13);
  door.term.PrintText(kShortRule);
  At(door, 6, 1);
  Colour(door, 2);
  door.term.PrintText("Gold in hand:");
  Colour(door, 10);
  door.term.PrintText(Number(door.self.Gold));
  Colour(door, 2);
  door.term.PrintText("   Gold in bank:");
  Colour(door, 10);
  door.term.PrintLine(Number(door.self.BankGold), false, true);
  BlankLine(door);

  Colour(door, 2);
  switch (action) {
    case Action::Deposit:
      door.term.PrintText(Speech("How much gold would you like to deposit?"));
      break;
    case Action::Withdrawal:
      door.term.PrintText(Speech("How much gold would you like to withdraw?"));
      break;
    case Action::Transfer:
      door.term.PrintText(Speech("How much gold would you like to transfer?"));
      break;
  }
  if (action != Action::Transfer) {
    Colour(door, 10);
    door.term.PrintText("  (1 for ALL of it)");
  }
  BlankLine(door);
  if (action != Action::Transfer) Colour(door, 10);
  return TypedAmount(door.term.InputLine("", "AMOUNT: ", 0, "1234567890"));
}

void Deposit(Door& door) {
  DreamSelf& self = door.self;
  long amount = AccountScreen(door, Action::Deposit);
  if (amount == 1) amount = self.Gold;
  if (self.Gold < amount || !Holds(self.BankGold, amount)) {
    Refuse(door, "I'm afraid you don't have that much on you sir.");
    return;
  }
  AddSaturating(self.BankGold, amount);
  AddSaturating(self.Gold, -amount);
  Done(door);
  PressAKey(door);
}

void Withdraw(Door& door) {
  DreamSelf& self = door.self;
  long amount = AccountScreen(door, Action::Withdrawal);
  if (amount == 1) amount = self.BankGold;
  if (self.BankGold < amount || !Holds(self.Gold, amount)) {
    Refuse(door, "I'm afraid you don't have that much in your account, sir.");
    return;
  }
  AddSaturating(self.BankGold, -amount);
  AddSaturating(self.Gold, amount);
  Done(door);
  PressAKey(door);
}

// Gold leaves the bank whoever it is sent to; only the player's own host name is credited.
void Transfer(Door& door) {
  DreamSelf& self = door.self;
  long amount = AccountScreen(door, Action::Transfer);
  if (amount == 1) amount = self.BankGold;
  if (self.BankGold < amount) {
    Refuse(door, "I'm afraid you don't have that much in your account, sir.");
    return;
  }
  AddSaturating(self.BankGold, -amount);

  BlankLine(door);
  BlankLine(door);
  door.term.PrintText(Speech("And who would you like to send this to?"));
  BlankLine(door);
  const std::string recipient = door.term.InputLine("", "", 0, "");
  if (UpperAtoZ(recipient) == UpperAtoZ(door.player.Alias)) {
    AddSaturating(self.TransferGold, amount);
  }

  Done(door);
  BlankLine(door);
  Colour(door, 2);
  door.term.PrintText(recipient + " will be notified!");
  BlankLine(door);
  BlankLine(door);
  PressAKey(door);
}

}  // namespace

void Bank(Door& door) {
  ScreenOpener(door);
  At(door, 3, 1);
  Colour(door, 15);
  door.term.PrintText("Saga Of The Grey Wyrm - ");
  Colour(door, 2);
  door.term.PrintText("Bank");
  At(door, 4, 1);
  Colour(door, 10);
  door.term.PrintText(kShortRule);
  At(door, 6, 1);
  Colour(door, 2);
  door.term.PrintText("Gold in hand: ");
  Colour(door, 10);
  door.term.PrintText(Number(door.self.Gold));
  Colour(door, 2);
  door.term.PrintText("   Gold in bank: ");
  Colour(door, 10);
  door.term.PrintText(Number(door.self.BankGold));

  Colour(door, 2);
  MenuLine(door, 8, 5, 'D', ")eposit");
  MenuLine(door, 9, 5, 'W', ")ithdraw");
  MenuLine(door, 10, 5, 'T', ")ransfer");
  MenuLine(door, 11, 5, 'R', ")eturn to town");

  switch (CommandPrompt(door, 13, "DdWwTtRr")) {
    case 'D':
      Deposit(door);
      break;
    case 'W':
      Withdraw(door);
      break;
    case 'T':
      Transfer(door);
      break;
    case 'R':  // straight back to town
      break;
  }
}

}  // namespace dozey
