#include "dream/bank.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "door/coloured_text.h"
#include "door/door.h"
#include "door/menu.h"
#include "door/screen_frame.h"
#include "door/screen_kit.h"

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

void PressAKey(Door& door) {
  Coloured(door, 2, "Press a key, ");
  Coloured(door, 10, door.player.FirstName);
  HotKey(door, "");
}

// The refusal when more is asked than can be moved, in the colour the amount was typed in.
void Refuse(Door& door, std::string_view refusal) {
  LineBreak(door);
  door.term.PrintText(Speech(refusal));
  LineBreak(door);
  door.term.PrintText("Press a key, " + door.player.FirstName);
  HotKey(door, "");
}

void Done(Door& door) {
  LineBreak(door);
  LineBreak(door);
  ColouredLine(door, 15, "Done!");
  LineBreak(door);
}

enum class Action { Deposit, Withdrawal, Transfer };

// The balances, the question and the amount typed for it.
long AccountScreen(Door& door, Action action) {
  ScreenOpener(door);
  At(door, 3, 1);
  Coloured(door, 15, "Ye Olde Bank");
  At(door, 4, 1);
  Coloured(door, 13, kShortRule);
  At(door, 6, 1);
  Coloured(door, 2, "Gold in hand:");
  Coloured(door, 10, Number(door.self.Gold));
  Coloured(door, 2, "   Gold in bank:");
  ColouredLine(door, 10, Number(door.self.BankGold));
  LineBreak(door);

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
    Coloured(door, 10, "  (1 for ALL of it)");
  }
  LineBreak(door);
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
  // What is sent home must fit what is handed to the host on the way back, whoever it is
  // sent to: the name is asked only once the gold has left the bank.
  if (self.BankGold < amount || !Holds(self.TransferGold, amount)) {
    Refuse(door, "I'm afraid you don't have that much in your account, sir.");
    return;
  }
  AddSaturating(self.BankGold, -amount);

  LineBreak(door);
  LineBreak(door);
  door.term.PrintText(Speech("And who would you like to send this to?"));
  LineBreak(door);
  const std::string recipient = door.term.InputLine("", "", 0, "");
  if (UpperAtoZ(recipient) == UpperAtoZ(door.player.Alias)) {
    AddSaturating(self.TransferGold, amount);
  }

  Done(door);
  LineBreak(door);
  Coloured(door, 2, recipient + " will be notified!");
  LineBreak(door);
  LineBreak(door);
  PressAKey(door);
}

void StraightBackToTown(Door&) {}

constexpr Menu<void (*)(Door&)> kBankMenu{{8},
                                      {{{'D', ")eposit"}, Deposit},
                                       {{'W', ")ithdraw"}, Withdraw},
                                       {{'T', ")ransfer"}, Transfer},
                                       {{'R', ")eturn to town"}, StraightBackToTown}}};

}  // namespace

void Bank(Door& door) {
  ScreenOpener(door);
  At(door, 3, 1);
  Coloured(door, 15, "Saga Of The Grey Wyrm - ");
  Coloured(door, 2, "Bank");
  At(door, 4, 1);
  Coloured(door, 10, kShortRule);
  At(door, 6, 1);
  Coloured(door, 2, "Gold in hand: ");
  Coloured(door, 10, Number(door.self.Gold));
  Coloured(door, 2, "   Gold in bank: ");
  Coloured(door, 10, Number(door.self.BankGold));

  Colour(door, 2);
  kBankMenu.Draw(door);
  kBankMenu.Command(door, 13)(door);
}

}  // namespace dozey
