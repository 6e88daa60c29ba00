#include "dream/healer.h"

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

constexpr std::string_view kHealersRule =
    "-=-=-=-=--=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=";
constexpr std::string_view kMenuRule = "-=-=-=-=--=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";
constexpr int kPricePerPoint = 5;

Place WayBack(HealerMode mode) {
  return mode == HealerMode::FromTown ? Place::TownSquare : Place::Forest;
}

void Title(Door& door, int rule_colour) {
  ScreenOpener(door);
  DrawTable(door, TableOrder::PositionFirst,
            {{1, 1, 15, "Healers"}, {2, 1, rule_colour, kHealersRule}});
}

Place LookFine(Door& door, HealerMode mode) {
  Title(door, 1);
  At(door, 3, 1);
  Coloured(door, 10, Speech("You look fine to us!"));
  Coloured(door, 2, " the healers tell you.");
  At(door, 5, 1);
  door.term.PrintText("<MORE>");
  // A key typed ahead on the way in must not skip the notice.
  door.term.PurgeInput();
  HotKey(door, "");
  return WayBack(mode);
}

// The hut and the old healer's question, above its menu.
void DrawHut(Door& door) {
  ScreenOpener(door);
  At(door, 3, 1);
  Coloured(door, 15, "Saga Of The Grey Wyrm - ");
  Coloured(door, 2, "Healers");
  DrawTable(door, TableOrder::PositionFirst,
            {{4, 1, 1, kMenuRule}, {5, 1, 2, "You enter the smoky healers hut."}});
  At(door, 6, 1);
  Coloured(door, 5, Speech("What is your wish, warrior?"));
  Coloured(door, 2, " the old");
  At(door, 7, 1);
  door.term.PrintText("healer asks.");
}

// The heal's own screen, leaving the cursor at (3, 1) in colour 2 for what follows.
void HealScreen(Door& door) {
  Title(door, 5);
  At(door, 3, 1);
  Colour(door, 2);
}

// One hit point for 5 gold.
void BuyOnePoint(Door& door, std::int16_t& healed) {
  AddSaturating(door.self.Gold, -kPricePerPoint);
  AddSaturating(door.self.HitPoints, 1);
  AddSaturating(healed, 1);
}

// Both endings stand where the cursor was left, in the colour already set.
void FullEnding(Door& door, std::int16_t healed) {
  door.term.PrintText(Number(healed) + " hit points are healed, and you feel much better");
  AnyKeyPause(door, 5);
}

void ShortEnding(Door& door, std::int16_t healed) {
  door.term.PrintText(Number(healed) + " hit points are healed");
  At(door, 5, 1);
  door.term.PrintText("It costs 5 gold pieces to heal 1 hitpoint");
  AnyKeyPause(door, 7);
}

void HealAllPossible(Door& door) {
  HealScreen(door);
  DreamSelf& self = door.self;
  const long missing = static_cast<long>(self.MaxHitPoints) - self.HitPoints;
  std::int16_t healed = 0;
  for (long pass = 0; pass < missing; ++pass) {
    if (self.Gold < kPricePerPoint) {
      ShortEnding(door, healed);
      return;
    }
    BuyOnePoint(door, healed);
  }
  FullEnding(door, healed);
}

// Digits as typed, read as a number; past 32767, however many digits, it asks 32767.
std::int16_t AmountAsked(std::string_view digits) {
  long amount = 0;
  for (const char digit : digits) {
    amount = amount * 10 + (digit - '0');
    if (amount > INT16_MAX) return INT16_MAX;
  }
  return static_cast<std::int16_t>(amount);
}

void HealCertainAmount(Door& door) {
  HealScreen(door);
  const std::int16_t asked =
      AmountAsked(door.term.InputLine("", "Amount to heal? : ", 0, "1234567890"));
  DreamSelf& self = door.self;
  std::int16_t healed = 0;
  for (long pass = 1; pass <= asked; ++pass) {
    // Gold is looked at before health, so running out on the point after the last missing
    // one still tells the price.
    if (self.Gold < kPricePerPoint) {
      ShortEnding(door, healed);
      return;
    }
    if (self.HitPoints == self.MaxHitPoints) break;
    BuyOnePoint(door, healed);
  }
  FullEnding(door, healed);
}

void LeaveUnhealed(Door&) {}

constexpr Menu<void (*)(Door&)> kHealerMenu{{9},
                                        {{{'H', ")eal all possible"}, HealAllPossible},
                                         {{'C', ")ertain amount healed"}, HealCertainAmount},
                                         {{'R', ")eturn"}, LeaveUnhealed}}};

}  // namespace

Place Healer(Door& door, HealerMode mode) {
  if (door.self.HitPoints == door.self.MaxHitPoints) return LookFine(door, mode);
  DrawHut(door);
  kHealerMenu.Draw(door);
  kHealerMenu.Command(door, 14)(door);
  return WayBack(mode);
}

}  // namespace dozey
