/*
 * Runs the healer's hut on scripted keys and checks what it shows, what it does to hit points and
 * gold, and which place it names next. A test sets the player's fields first, types the keys
 * ahead, lets Healer run until it returns, and replays the captured bytes page by page into a
 * Screen. A point costs 5 gold, and the ending depends on whether the gold gave out before the
 * healing was done. Near the end, the bytes sent to a remote caller are compared exactly, and one
 * visit enters the hut through the town square.
 */
#include "dream/healer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dream/dream_test_kit.h"
#include "dream/town_square.h"
#include "e2e/expected_screens.h"

namespace {

using dozey::HealerMode;
using dozey::Place;

// The doubled dash near the start belongs to the rule as it is drawn; evening it out would break
// the match.
const std::string kMenuRule = "-=-=-=-=--=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";
// The endings begin with a blank and the number in front brings its own, as in " 3 hit points are
// healed". The short ending goes with gold that ran out.
const std::string kFullEnding = " hit points are healed, and you feel much better";
const std::string kShortEnding = " hit points are healed";
const std::string kPrice = "It costs 5 gold pieces to heal 1 hitpoint";

class HealerTest : public ::testing::Test {
 protected:
  HealerTest() { MeetAnn(t); }

  // StartNewDay fills in these fields itself, so it has to come before the values a test wants.
  void Dream(int hit_points, int max_hit_points, int gold) {
    t.door.self.StartNewDay();
    t.door.self.HitPoints = static_cast<std::int16_t>(hit_points);
    t.door.self.MaxHitPoints = static_cast<std::int16_t>(max_hit_points);
    t.door.self.Gold = static_cast<std::int16_t>(gold);
  }

  // One visit to the hut on these keys; the local bytes it showed.
  std::string Visit(std::string_view keys, HealerMode mode = HealerMode::FromTown) {
    t.console->Type(keys);
    // RunToExit is false when the place returns in the ordinary way and true when the whole visit
    // ends, as in the test from the square. The place named is kept in next for the test to check.
    EXPECT_FALSE(t.RunToExit([&](dozey::Door& door) { next = dozey::Healer(door, mode); }));
    return t.console->output;
  }

  // The screen a visit ended on.
  Screen Last(const std::string& bytes) {
    // Pages count from 0, so the last one is PageCount - 1.
    Screen screen;
    ShowPage(screen, bytes, PageCount(bytes) - 1);
    return screen;
  }

  void ExpectSelf(int hit_points, int max_hit_points, int gold) {
    EXPECT_EQ(t.door.self.HitPoints, hit_points);
    EXPECT_EQ(t.door.self.MaxHitPoints, max_hit_points);
    EXPECT_EQ(t.door.self.Gold, gold);
  }

  // The heal's title and rule above its ending.
  static void ExpectHealTitle(const Screen& s) {
    EXPECT_EQ(s.Row(1), "Healers");
    EXPECT_EQ(ColourOfRun(s, 1, 1, 7), 15);
    EXPECT_EQ(s.Row(2), kHealersRule);
    EXPECT_EQ(ColourOfRun(s, 2, 1, 77), 5);
    EXPECT_EQ(s.Row(25), kAnnsStatusLine);
  }

  // The ending is printed over what stood on its row (the prompt and digits, after "C").
  static std::string Over(const std::string& text, const std::string& under) {
    // Printing over a row doesn't erase its tail. Forty typed digits make a prompt row of 19 + 40
    // = 59 characters; " 10" with the full ending covers 51, so the last 8 digits stay visible. A
    // short entry is covered completely.
    return under.size() > text.size() ? text + under.substr(text.size()) : text;
  }

  static void ExpectFullEnding(const Screen& s, int row, const std::string& healed,
                               const std::string& under = "") {
    ExpectHealTitle(s);
    const std::string text = healed + kFullEnding;
    EXPECT_EQ(s.Row(row), Over(text, under));
    EXPECT_EQ(ColourOfRun(s, row, 1, static_cast<int>(text.size())), 2);
    EXPECT_EQ(s.Row(5), "<MORE>");
    EXPECT_EQ(ColourOfRun(s, 5, 1, 6), 2);
    // Blank rows down to 24 show that the price is not quoted after a full heal; row 25 is left
    // out because it holds the status line.
    for (int r = 6; r <= 24; ++r) EXPECT_EQ(s.Row(r), "") << "row " << r;
  }

  static void ExpectShortEnding(const Screen& s, int row, const std::string& healed,
                                const std::string& under = "") {
    ExpectHealTitle(s);
    const std::string text = healed + kShortEnding;
    EXPECT_EQ(s.Row(row), Over(text, under));
    EXPECT_EQ(ColourOfRun(s, row, 1, static_cast<int>(text.size())), 2);
    EXPECT_EQ(s.Row(5), kPrice);
    EXPECT_EQ(ColourOfRun(s, 5, 1, static_cast<int>(kPrice.size())), 2);
    // The price takes row 5 here, which moves the prompt down to row 7.
    EXPECT_EQ(s.Row(7), "<MORE>");
    EXPECT_EQ(ColourOfRun(s, 7, 1, 6), 2);
  }

  TestDoor t;
  // Starts as a place that no test here expects from the hut, so a visit that never set it would
  // fail the check.
  Place next = Place::ReturnToHost;
};

TEST_F(HealerTest, FullHealthOnlyTellsYouSoAndTakesNothing) {
  Dream(20, 20, 500);
  const std::string bytes = Visit("x");
  ASSERT_EQ(PageCount(bytes), 1) << "no menu after the notice";
  const Screen s = Last(bytes);
  ExpectLookFine(s);
  EXPECT_EQ(s.Row(25), kAnnsStatusLine);
  EXPECT_EQ(next, Place::TownSquare);
  ExpectSelf(20, 20, 500);
  EXPECT_EQ(bytes.find("What is your wish"), std::string::npos);
}

TEST_F(HealerTest, FullHealthNoticeDiscardsWhatTheCallerTypedAhead) {
  TestDoor remote(TestDoor::Line::Remote);
  MeetAnn(remote);
  remote.door.self.StartNewDay();
  // The H comes from the caller's side and the k from the local keyboard. The notice must throw
  // away the H, while the k is still there to answer <MORE>.
  remote.links.link.Receive("H");  // meant for a menu that will not come
  remote.console->Type("k");
  Place back = Place::ReturnToHost;
  EXPECT_FALSE(remote.RunToExit(
      [&](dozey::Door& door) { back = dozey::Healer(door, HealerMode::FromForest); }));
  EXPECT_EQ(back, Place::Forest);
  EXPECT_EQ(remote.links.link.purged, 1);
  EXPECT_EQ(remote.links.link.ReadByte(), -1) << "the typed-ahead key is gone";
  const Screen caller = remote.CallerScreen();
  EXPECT_EQ(caller.Row(5), "<MORE>");
  EXPECT_EQ(caller.Row(25), "") << "the caller never sees the status line";
}

TEST_F(HealerTest, MenuAsItsTableAndReturnChangesNothing) {
  Dream(7, 20, 500);
  // The z is no key of this menu and is passed over; r leaves without drawing another page.
  const std::string bytes = Visit("zr");
  ASSERT_EQ(PageCount(bytes), 1);
  const Screen s = Last(bytes);
  EXPECT_EQ(s.Row(1), "");
  EXPECT_EQ(s.Row(2), "");
  EXPECT_EQ(s.Row(3), "Saga Of The Grey Wyrm - Healers");
  EXPECT_EQ(ColourOfRun(s, 3, 1, 24), 15);
  EXPECT_EQ(ColourOfRun(s, 3, 25, 7), 2);
  EXPECT_EQ(s.Row(4), kMenuRule);
  EXPECT_EQ(ColourOfRun(s, 4, 1, 46), 1);
  EXPECT_EQ(s.Row(5), "You enter the smoky healers hut.");
  EXPECT_EQ(ColourOfRun(s, 5, 1, 32), 2);
  EXPECT_EQ(s.Row(6), "\"What is your wish, warrior?\" the old");
  EXPECT_EQ(ColourOfRun(s, 6, 1, 29), 5);
  EXPECT_EQ(ColourOfRun(s, 6, 30, 8), 2);
  EXPECT_EQ(s.Row(7), "healer asks.");
  EXPECT_EQ(ColourOfRun(s, 7, 1, 12), 2);
  EXPECT_EQ(s.Row(8), "");
  const std::vector<std::pair<char, std::string>> menu = {
      {'H', ")eal all possible"}, {'C', ")ertain amount healed"}, {'R', ")eturn"}};
  // Four blanks and the bracket put the key letter in column 6, the one character with the
  // highlight colour; the rest of the line starts at column 7.
  for (int i = 0; i < 3; ++i) {
    const int row = 9 + i;
    const auto& [key, rest] = menu[static_cast<std::size_t>(i)];
    EXPECT_EQ(s.Row(row), "    (" + std::string(1, key) + rest) << "row " << row;
    EXPECT_EQ(s.Colour(row, 5), 2);
    EXPECT_EQ(s.Colour(row, 6), 5);
    EXPECT_EQ(ColourOfRun(s, row, 7, static_cast<int>(rest.size())), 2);
  }
  EXPECT_EQ(s.Row(12), "");
  EXPECT_EQ(s.Row(13), "");
  EXPECT_EQ(s.Row(14), "Your command, Ann");
  EXPECT_EQ(ColourOfRun(s, 14, 1, 14), 2);
  EXPECT_EQ(ColourOfRun(s, 14, 15, 3), 10);
  EXPECT_EQ(s.Row(25), kAnnsStatusLine);
  EXPECT_EQ(next, Place::TownSquare);
  ExpectSelf(7, 20, 500);
}

TEST_F(HealerTest, EveryWayOutGoesBackWhereTheHutWasEnteredFrom) {
  struct Case {
    const char* what;
    int hit_points;
    int gold;
    std::string keys;
  };
  // Every case runs once for each way in, and the way in alone decides where it leads back. With 4
  // gold not even one point can be paid for, which forces the short endings.
  const std::vector<Case> cases = {
      {"full health", 20, 500, "x"},
      {"return", 10, 500, "R"},
      {"heal all, full ending", 10, 500, "Hx"},
      {"heal all, short ending", 10, 4, "Hx"},
      {"certain amount, full ending", 10, 500, "c3\rx"},
      {"certain amount, short ending", 10, 4, "c3\rx"},
  };
  for (const HealerMode mode : {HealerMode::FromTown, HealerMode::FromForest}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      TestDoor visit;
      visit.door.self.StartNewDay();
      visit.door.self.HitPoints = static_cast<std::int16_t>(c.hit_points);
      visit.door.self.Gold = static_cast<std::int16_t>(c.gold);
      visit.console->Type(c.keys);
      Place back = Place::ReturnToHost;
      EXPECT_FALSE(
          visit.RunToExit([&](dozey::Door& door) { back = dozey::Healer(door, mode); }));
      EXPECT_EQ(back, mode == HealerMode::FromTown ? Place::TownSquare : Place::Forest);
    }
  }
}

TEST_F(HealerTest, HealAllBuysWhatTheGoldAllows) {
  struct Case {
    int hit_points;
    int gold;
    int healed;
    bool full;
  };
  // The points healed are gold / 5 rounded down, but no more than are lacking. So 23 gold heals 4
  // and leaves 3, 49 heals 9 and leaves 4, and 51 heals all 10 and leaves 1. With exactly 50 the
  // ending is still the full one, although the purse is then empty.
  const std::vector<Case> cases = {
      {10, 0, 0, false}, {10, 1, 0, false}, {10, 2, 0, false}, {10, 3, 0, false},
      {10, 4, 0, false}, {10, 23, 4, false}, {10, 49, 9, false}, {10, 50, 10, true},
      {10, 51, 10, true}, {19, 500, 1, true}, {1, 32767, 19, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hit_points << " of 20 with " << c.gold << " gold");
    TestDoor visit;
    MeetAnn(visit);
    visit.door.self.StartNewDay();
    visit.door.self.HitPoints = static_cast<std::int16_t>(c.hit_points);
    visit.door.self.Gold = static_cast<std::int16_t>(c.gold);
    visit.console->Type("hx");
    EXPECT_FALSE(visit.RunToExit(
        [](dozey::Door& door) { dozey::Healer(door, HealerMode::FromTown); }));
    const std::string& bytes = visit.console->output;
    ASSERT_EQ(PageCount(bytes), 2);
    const Screen s = Last(bytes);
    const std::string healed = " " + std::to_string(c.healed);
    if (c.full) {
      ExpectFullEnding(s, 3, healed);
    } else {
      ExpectShortEnding(s, 3, healed);
    }
    EXPECT_EQ(visit.door.self.HitPoints, c.hit_points + c.healed);
    EXPECT_EQ(visit.door.self.Gold, c.gold - 5 * c.healed);
    EXPECT_EQ(visit.door.self.MaxHitPoints, 20);
  }
}

TEST_F(HealerTest, CertainAmountAsksOnRowFourAndEndsOverThePrompt) {
  Dream(10, 20, 500);
  // A letter is not taken; Backspace takes the 2 back.
  const std::string bytes = Visit("c" "x2\b3\r" "x");
  ASSERT_EQ(PageCount(bytes), 2);

  // Cutting the bytes just before the ending's text freezes the screen at the moment of Enter.
  // Page 1 is the one after the menu. Enter only returns the cursor to column 1 of the same row,
  // which is why the ending lands on the prompt.
  Screen asking;  // as it stood when Enter was pressed
  const std::size_t ending = bytes.find(" 3" + kFullEnding);
  ASSERT_NE(ending, std::string::npos);
  ShowPage(asking, bytes.substr(0, ending), 1);
  ExpectHealTitle(asking);
  EXPECT_EQ(asking.Row(3), "");
  EXPECT_EQ(asking.Row(4), "Amount to heal? :  3");
  EXPECT_EQ(ColourOfRun(asking, 4, 1, 20), 2);
  EXPECT_EQ(asking.CursorRow(), 4);
  EXPECT_EQ(asking.CursorColumn(), 1);

  const Screen s = Last(bytes);
  ExpectFullEnding(s, 4, " 3", "Amount to heal? :  3");
  EXPECT_EQ(s.Row(3), "");
  // Three points cost 15 gold: 500 - 15 = 485.
  ExpectSelf(13, 20, 485);
}

TEST_F(HealerTest, CertainAmountCases) {
  struct Case {
    const char* what;
    int hit_points;
    int gold;
    std::string typed;
    int healed;
    bool full;
  };
  // Healing goes point by point, so 20 gold pays for 4 of the 8 asked and then ends short. The
  // large entries must count as large: cut to 16 bits, 65537 would be 1 and 40000 would be -25536,
  // but both have to heal the 10 points that are lacking. An empty entry counts as 0 and still
  // gets the full ending.
  const std::vector<Case> cases = {
      {"empty entry", 10, 500, "", 0, true},
      {"zero", 10, 500, "0", 0, true},
      {"less than missing", 10, 500, "4", 4, true},
      {"more than missing", 10, 500, "15", 10, true},
      {"gold short midway", 10, 20, "8", 4, false},
      {"no gold at all", 10, 3, "8", 0, false},
      {"exactly missing, exactly enough gold", 10, 50, "10", 10, true},
      // Gold is looked at before health: the pass after the last point finds it gone.
      {"one more than missing, exactly enough gold", 10, 50, "11", 10, false},
      {"many digits, small value", 10, 500, "00000000000000000000000000000000005", 5, true},
      {"just above 16 bits", 10, 500, "32768", 10, true},
      {"would wrap to 1", 10, 500, "65537", 10, true},
      {"would wrap negative", 10, 500, "40000", 10, true},
      {"forty digits", 10, 500, "9999999999999999999999999999999999999999", 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDoor visit;
    MeetAnn(visit);
    visit.door.self.StartNewDay();
    visit.door.self.HitPoints = static_cast<std::int16_t>(c.hit_points);
    visit.door.self.Gold = static_cast<std::int16_t>(c.gold);
    visit.console->Type("C" + c.typed + "\rx");
    EXPECT_FALSE(visit.RunToExit(
        [](dozey::Door& door) { dozey::Healer(door, HealerMode::FromTown); }));
    const Screen s = Last(visit.console->output);
    const std::string healed = " " + std::to_string(c.healed);
    const std::string prompt = "Amount to heal? :  " + c.typed;
    if (c.full) {
      ExpectFullEnding(s, 4, healed, prompt);
    } else {
      ExpectShortEnding(s, 4, healed, prompt);
    }
    EXPECT_EQ(visit.door.self.HitPoints, c.hit_points + c.healed);
    EXPECT_EQ(visit.door.self.Gold, c.gold - 5 * c.healed);
    EXPECT_EQ(visit.door.self.MaxHitPoints, 20);
  }
}

TEST_F(HealerTest, AThousandDigitsAskAsMuchAsCanBeAsked) {
  // As many as the line takes: the purse runs out long before the asking does.
  Dream(1, 32767, 32767);
  Visit("C" + std::string(1000, '9') + "\rx");
  EXPECT_EQ(next, Place::TownSquare);
  // 32767 / 5 is 6553 with 2 left over, and 1 + 6553 = 6554.
  ExpectSelf(6554, 32767, 2);
}


// The caller's bytes from the clear on, for screens whose order of moves and colours counts.
std::string CallerBytes(int hit_points, int gold, std::string_view keys) {
  // A remote line is used because its link keeps what was sent to the caller, without the local
  // status line.
  TestDoor t(TestDoor::Line::Remote);
  MeetAnn(t);
  t.door.self.StartNewDay();
  t.door.self.HitPoints = static_cast<std::int16_t>(hit_points);
  t.door.self.Gold = static_cast<std::int16_t>(gold);
  t.console->Type(keys);
  t.RunToExit([](dozey::Door& door) { dozey::Healer(door, HealerMode::FromTown); });
  const std::string& sent = t.links.link.sent;
  // The last clear is taken, so a visit that went through the menu yields just its final screen.
  // substr copies the text before the door is destroyed, and it would throw if no clear had been
  // sent.
  return sent.substr(sent.rfind("\x1b[2J"));
}

TEST(HealerBytes, EachPieceMovesBeforeItsColourAndTheEndingsKeepTheColourSet) {
  const std::string title = "\x1b[2J\x1b[1;1H\x1b[0;1;37;40mHealers\x1b[2;1H";
  // At full health the rule is sent in code 34; the healing screens below send the same rule in
  // 35.
  EXPECT_EQ(CallerBytes(20, 500, "x"),
            title + "\x1b[0;34;40m" + kHealersRule +
                "\x1b[3;1H\x1b[0;1;32;40m\"You look fine to us!\"\x1b[0;32;40m the healers tell you."
                "\x1b[5;1H<MORE>  \r\n");
  // Green is set once, before the number. The price and <MORE> only move the cursor and rely on
  // that colour still being on.
  EXPECT_EQ(CallerBytes(10, 4, "Hx"),
            title + "\x1b[0;35;40m" + kHealersRule + "\x1b[3;1H\x1b[0;32;40m" +
                " 0" + kShortEnding + "\x1b[5;1H" + kPrice + "\x1b[7;1H<MORE>  \r\n");
  // The line break after the green takes the prompt from row 3 to row 4, and the lone \r after the
  // typed 3 brings the ending back over it.
  EXPECT_EQ(CallerBytes(10, 500, "C3\rx"),
            title + "\x1b[0;35;40m" + kHealersRule + "\x1b[3;1H\x1b[0;32;40m" +
                "\r\nAmount to heal? :  3\r" + " 3" + kFullEnding + "\x1b[5;1H<MORE>  \r\n");
  const std::string green = "\x1b[0;32;40m";
  const std::string magenta = "\x1b[0;35;40m";
  // Green is sent again before each menu line even where it is already on, but "healer asks."
  // carries on in the colour of " the old".
  EXPECT_EQ(CallerBytes(10, 500, "R"),
            "\x1b[2J\x1b[3;1H\x1b[0;1;37;40mSaga Of The Grey Wyrm - " + green + "Healers" +
                "\x1b[4;1H\x1b[0;34;40m" + kMenuRule + "\x1b[5;1H" + green +
                "You enter the smoky healers hut." + "\x1b[6;1H" + magenta +
                "\"What is your wish, warrior?\"" + green + " the old\x1b[7;1Hhealer asks." +
                "\x1b[9;5H" + green + "(" + magenta + "H" + green + ")eal all possible" +
                "\x1b[10;5H" + green + "(" + magenta + "C" + green + ")ertain amount healed" +
                "\x1b[11;5H" + green + "(" + magenta + "R" + green + ")eturn" +
                "\x1b[14;1H" + green + "Your command, \x1b[0;1;32;40mAnn  \r\n");
}

}  // namespace

namespace {

TEST(HealerFromTheSquare, HEntersTheHutAndItsEndBringsTheSquareBack) {
  TestDoor t;
  MeetAnn(t);
  t.door.self.StartNewDay();
  t.door.self.HitPoints = 12;
  // One key per screen: the first h enters the hut, the second heals all, x answers <MORE> and Q
  // leaves the square.
  t.console->Type("h" "h" "x" "Q");
  EXPECT_TRUE(t.RunToExit(SquareAndHome));
  const std::string& bytes = t.console->output;
  ASSERT_EQ(PageCount(bytes), 6);  // the farewell clears twice
  // Two rows are enough to tell the pages apart: square, hut menu, ending, square. Both lists are
  // indexed by page, so they must stay the same length as the loop.
  const std::vector<std::string> row_three = {"", "Saga Of The Grey Wyrm - Healers",
                                              " 8" + kFullEnding, ""};
  const std::vector<std::string> row_six = {"Somehow, this seems all too familiar.....",
                                            "\"What is your wish, warrior?\" the old", "",
                                            "Somehow, this seems all too familiar....."};
  for (int page = 0; page < 4; ++page) {
    Screen s;
    ShowPage(s, bytes, page);
    EXPECT_EQ(s.Row(3), row_three[static_cast<std::size_t>(page)]) << "page " << page;
    EXPECT_EQ(s.Row(6), row_six[static_cast<std::size_t>(page)]) << "page " << page;
  }
  EXPECT_EQ(t.door.self.HitPoints, 20);
  // The 8 points from 12 to 20 cost 40 of the 500 gold.
  EXPECT_EQ(t.door.self.Gold, 460);
}

}  // namespace
