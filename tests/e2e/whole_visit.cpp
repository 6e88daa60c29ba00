/*
 * Walks one scripted caller through a whole visit, from the entry dream to the farewell, and
 * checks each screen on the way. The walk is a list of stops: the keys that lead to a place, what
 * shows that it has been reached, and a check of its pieces. Walk runs a list through Arrive,
 * which types, waits and, where there is a sysop's screen, compares it with the caller's. The
 * forest is random, so a loop handles it between the two fixed lists. PrepareWholeVisit must come
 * before the door starts, and ExpectWholeVisitHandedOver belongs after it has ended.
 */
#include "e2e/whole_visit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "e2e/expected_screens.h"

namespace {

// A place of the visit as it waits for the caller: reached by typing `keys`, known by the
// text of one row and the cursor standing where the prompt leaves it.
struct Stop {
  std::string name;
  std::string keys;
  int row;
  // Compared with the whole row, not searched for in it, and without the blanks at its end: the
  // prompt "AMOUNT: " is awaited as "AMOUNT:".
  std::string row_text;
  int cursor_row;
  int cursor_column;
  // Must hold something callable, for Walk calls it at every stop; a stop with nothing more to
  // check gets an empty lambda, as in ForestMenu.
  std::function<void(const Screen&)> check;
};

// The caller's terminal sends Enter as CR LF or CR NUL and Backspace as DEL, as telnet
// clients through many boards do.
const std::string kCrLf = "\r\n";
// The length is given because a string built from the bare literal would end before its NUL.
const std::string kCrNul("\r\0", 2);
// Kept apart from the text around it: written inside one literal, the 0 that follows in "305\x7f0"
// would be read as part of the hex escape.
const std::string kDelete = "\x7f";

// The name starts right after the lead, counting columns from 1: "Press a key, " has 13
// characters, so "Ann" is expected at column 14, in its own colour.
void ExpectPromptAt(const Screen& screen, int row, const std::string& lead) {
  ExpectPieces(screen, {{row, 1, lead, 2}, {row, static_cast<int>(lead.size()) + 1, "Ann", 10}});
}

// The keys differ from call to call because they answer the screen before: a space, a bare CR, CR
// LF and CR NUL all get their turn at closing one. The board's name is the one PrepareWholeVisit
// writes into DOZEY.CFG.
Stop Square(const std::string& keys) {
  return {"town square", keys, 6, "Somehow, this seems all too familiar.....", 19, 19,
          [](const Screen& s) { ExpectTownSquare(s, "Demo Board"); }};
}

// The cursor alone would not tell this place from the flirt menu or a fight, which also wait at
// row 17, column 19; the title row has to match too.
Stop Inn(const std::string& keys) {
  return {"inn", keys, 1, "Saga Of The Grey Wyrm - The Inn", 17, 19, ExpectInn};
}

// A screen that ends in "<MORE>" at this row, checked by the given pieces.
Stop More(const std::string& name, const std::string& keys, int more_row,
          std::vector<Piece> pieces) {
  // The pieces are taken by value, so the prompt can be added here and the lambda below can keep
  // its own copy after this call has returned.
  pieces.push_back({more_row, 1, "<MORE>", 2});
  return {name, keys, more_row, "<MORE>", more_row, 8,
          [pieces](const Screen& s) { ExpectPieces(s, pieces); }};
}

Stop ForestMenu(const std::string& keys,
                std::function<void(const Screen&)> check = [](const Screen&) {}) {
  return {"forest", keys, 2, "Saga of the Grey Wyrm -    Forest", 15, 19, std::move(check)};
}

// From the entry dream through the town and the bank into the forest.
std::vector<Stop> IntoTheForest() {
  // The order is part of the script: each stop's keys are typed at the screen the stop before it
  // left, so moving or removing one means mending the keys of its neighbours. The first stop types
  // nothing, as the door draws the entry dream unasked.
  return {
      {"entry dream", "", 22, "Whatever do you do, Ann", 22, 25, ExpectEntryDream},
      Square("E"),
      More("slaughter", "S", 9,
           {{6, 1, "You seem to be having second thoughts about this.....", 2}}),
      Square(" "),
      More("weapons", "K", 9,
           {{2, 1, "Saga of the Grey Wyrm -", 15},
            {2, 28, "weapons", 2},
            {3, 1, kSceneRule, 1},
            {5, 1, "You look at your feather pillow, and decide that perhaps", 2}}),
      Square("\r"),
      More("armour", "A", 9,
           {{2, 28, "armor", 2}, {6, 1, "they're all you need for now.... ", 2}}),
      Square(kCrNul),
      {"healer", "H", 5, "<MORE>", 5, 8, ExpectLookFine},
      Square(" "),
      {"stats", "V", 15, "<MORE>", 15, 8,
       [](const Screen& s) {
         ExpectPieces(s, {{1, 1, "Ann Lee", 15},
                          {1, 8, "'s stats...", 2},
                          {4, 1, "Something's going on here.....", 2},
                          {6, 1, "Experience      :", 2},
                          {6, 18, " 5", 10},
                          {9, 37, "Gold in Bank    :", 2},
                          {9, 54, " 0", 10}});
         // The half is a single cell on the screen but two bytes in UTF-8, so it is looked up by
         // cell, and its colour separately.
         EXPECT_EQ(s.Cell(7, 19), "\u00bd");
         EXPECT_EQ(s.Colour(7, 19), 10);
       }},
      Square(" "),
      More("training", "T", 9,
           {{3, 1, "Saga Of The Grey Wyrm - ", 15},
            {3, 25, "Warrior training center", 2},
            {4, 1, kShortRule, 10},
            {7, 1, "Maybe you're not quite ready to be here yet.", 2}}),
      Square(" "),
      {"bank", "Y", 3, "Saga Of The Grey Wyrm - Bank", 13, 19,
       [](const Screen& s) {
         ExpectBankMenu(s);
         // The visit starts with 500 in hand and none in the bank. The later stops count on this:
         // 300 deposited leaves 200 in hand, which the bank and the forest menu both show.
         ExpectPieces(s, {{6, 15, " 500", 10}, {6, 19, "   Gold in bank: ", 2}, {6, 36, " 0", 10}});
       }},
      {"deposit", "D", 10, "AMOUNT:", 10, 10,
       [](const Screen& s) {
         ExpectPieces(s, {{3, 1, "Ye Olde Bank", 15},
                          {8, 1, "\"How much gold would you like to deposit?\"", 2},
                          {8, 43, "  (1 for ALL of it)", 10},
                          {10, 1, "AMOUNT: ", 10}});
       }},
      // 305, the 5 taken back with the caller's Backspace, then 0: 300.
      {"deposited", "305" + kDelete + "0" + kCrLf, 14, "Press a key, Ann", 14, 18,
       [](const Screen& s) {
         ExpectPieces(s, {{10, 1, "AMOUNT:  300", 10}, {12, 1, "Done!", 15}});
         // The whole row is compared so that a digit left over from the correction would fail; the
         // piece above adds the colour.
         EXPECT_EQ(s.Row(10), "AMOUNT:  300");
         ExpectPromptAt(s, 14, "Press a key, ");
       }},
      Square(" "),
      {"bank again", "y", 3, "Saga Of The Grey Wyrm - Bank", 13, 19,
       [](const Screen& s) { EXPECT_EQ(s.Row(6), "Gold in hand:  200   Gold in bank:  300"); }},
      {"transfer", "t", 10, "AMOUNT:", 10, 10,
       [](const Screen& s) {
         // The whole-row comparison shows that the deposit's "(1 for ALL of it)" is not offered
         // here, yet the 1 typed next sends all 300, as MAIL1.DAT proves at the end.
         ExpectPieces(s, {{8, 1, "\"How much gold would you like to transfer?\"", 2}});
         EXPECT_EQ(s.Row(8), "\"How much gold would you like to transfer?\"");
       }},
      {"recipient", "1" + kCrNul, 12, "\"And who would you like to send this to?\"", 14, 2,
       [](const Screen& s) { EXPECT_EQ(s.Row(10), "AMOUNT:  1"); }},
      {"transferred", "grey knight" + kCrLf, 21, "Press a key, Ann", 21, 18,
       [](const Screen& s) {
         // The name is echoed from column 2, where the stop before left the cursor.
         EXPECT_EQ(s.Row(14), " grey knight");
         ExpectPieces(s, {{16, 1, "Done!", 15}, {19, 1, "grey knight will be notified!", 2}});
       }},
      Square(" "),
      ForestMenu("F",
                 [](const Screen& s) {
                   ExpectForestMenu(s);
                   ExpectPieces(s, {{12, 13, "20", 10}, {12, 18, " 20", 10}});
                   EXPECT_EQ(s.Row(12),
                             "HITPOINTS: (20 of 20)   FIGHTS:  5  Gold:  200  Gems:  1");
                 }),
      {"healer from the forest", "H", 5, "<MORE>", 5, 8, ExpectLookFine},
      ForestMenu(" "),
  };
}

// Back from the forest, through the rest of the town, the inn last.
std::vector<Stop> BackThroughTown() {
  // Starts from the forest menu, where LookForAMonsterAndFlee ends, and finishes in the square,
  // where WalkWholeVisit types Q to leave.
  return {
      Square("R"),
      More("messenger", "W", 11,
           {{5, 1, "You are stopped by a messenger on foot....", 15},
            {7, 1, "\"Sorry...  my horse isn't well today.", 2}}),
      Square(" "),
      {"rankings", "L", 15, "<MORE>", 15, 8,
       [](const Screen& s) {
         // Ann's 5 is the experience her stats showed: the name fills columns 3 to 5, 25 blanks
         // follow, and the figure lands on column 31.
         ExpectPieces(s, {{2, 1, "Saga Of The Grey Wyrm 3.26 - Player Rankings", 15},
                          {7, 3, "Your father         1,050,000         ", 2},
                          {7, 70, "Working", 4},
                          {11, 3, "Ann" + std::string(25, ' ') + "5", 2},
                          {11, 70, "On", 20}});
         EXPECT_EQ(s.Cell(11, 42), "\u00bd");
         EXPECT_EQ(s.Colour(11, 42), 15);
       }},
      Square(" "),
      {"daily news", "D", 11, "Press any key, Ann", 11, 20,
       [](const Screen& s) {
         ExpectHeader(s);
         ExpectPieces(s, {{5, 1, "Hmmmm.....  your dream deepens.... visions abound.....", 2}});
         ExpectPromptAt(s, 11, "Press any key, ");
       }},
      Square(" "),
      More("conjugality list", "C", 8,
           {{1, 32, "** CONJUGALITY LIST **", 15},
            {3, 1, "No one is married in this realm.... ", 15},
            {5, 1, "'cepting for your parents, of course....", 2}}),
      Square(" "),
      More("other places", "O", 9, {{6, 1, "Currently undeveloped land.", 2}}),
      Square(" "),
      {"expert mode", "X", 13, "Press a key, Ann", 13, 18,
       [](const Screen& s) {
         ExpectHeader(s);
         ExpectPieces(s, {{4, 1, "A wizened old man steps out from behind a nearby bush....", 2},
                          {8, 1, "\"Think you're an expert, do you warrior?\"", 5},
                          {10, 1, "\"You don't look anything like Milo Quill to me!\"", 5}});
         ExpectPromptAt(s, 13, "Press a key, ");
       }},
      Square(" "),
      {"announcement", "M", 8, "Make announcement (Y/N)?", 8, 26,
       [](const Screen& s) {
         ExpectHeader(s);
         ExpectPieces(s, {{5, 1, "Are you sure you want to announce something?", 2},
                          {8, 1, "Make announcement (Y/N)?", 2}});
       }},
      {"announcement line", "Y", 10, "Enter message now..blank line quits!", 11, 2,
       [](const Screen& s) {
         ExpectPieces(s, {{10, 1, "Enter message now..blank line quits!", 10}, {11, 1, ">", 2}});
       }},
      // A typo taken back with the caller's Backspace; Enter as CR LF.
      {"announced line", "Hello from bpth" + kDelete + kDelete + kDelete + "oth ends" + kCrLf,
       12, ">", 12, 2,
       [](const Screen& s) {
         // Three Backspaces take "pth" off "Hello from bpth", and "oth ends" completes the line.
         // The empty line typed at the next stop ends the announcement, and the corrected text is
         // looked for in LOGNOW.TXT afterwards.
         ExpectPieces(s, {{11, 1, ">", 2}, {11, 2, "Hello from both ends", 15}});
         EXPECT_EQ(s.Row(11), ">Hello from both ends");
       }},
      Square(kCrLf),
      More("people online", "P", 7,
           {{4, 1, "Ann Lee", 10}, {4, 8, " fell asleep just a short while ago....", 2}}),
      Square(" "),
      Inn("I"),
      More("patrons", "C", 11,
           {{5, 1, "You look around the crowded room....  and it immediately becomes", 2}}),
      Inn(kCrLf),
      More("bartender", "T", 12, {{8, 1, "\"I don't recall ever hearing the name Ann", 5}}),
      Inn(" "),
      {"flirt", "F", 8, "    (N)ever mind", 17, 19, ExpectFlirtMenu},
      Inn("N"),
      {"bard", "H", 9, "Milo Quill looks at you expectantly", 11, 19, ExpectBardAsking},
      Inn("R"),
      Square("R"),
  };
}

// Text and cursor must both match: the row may already be drawn while the rest of the screen is
// still on its way, and the cursor reaches the prompt only later.
bool WaitsHere(const Stop& stop, const Screen& screen) {
  return screen.Row(stop.row) == stop.row_text && screen.CursorRow() == stop.cursor_row &&
         screen.CursorColumn() == stop.cursor_column;
}

// The same characters in the same colours on every row but the sysop's status line, and the
// cursor in the same place.
void ExpectSameScreen(const Screen& caller, const Screen& sysop) {
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(caller.Row(row), sysop.Row(row)) << "row " << row;
    for (int column = 1; column <= 80; ++column) {
      if (caller.Colour(row, column) != sysop.Colour(row, column) ||
          caller.Background(row, column) != sysop.Background(row, column)) {
        // One report a row is enough; without the break a wrongly coloured line could give up to
        // 80 failures.
        ADD_FAILURE() << "colours differ at row " << row << ", column " << column;
        break;
      }
    }
  }
  EXPECT_EQ(caller.CursorRow(), sysop.CursorRow());
  EXPECT_EQ(caller.CursorColumn(), sysop.CursorColumn());
}

// Types the keys and waits until every end shows the same screen, waiting where `waits` says.
void Arrive(VisitEnds& ends, const std::string& keys,
            const std::function<bool(const Screen&)>& waits) {
  // A failed wait returns from this function only, so callers wrap it in ASSERT_NO_FATAL_FAILURE;
  // otherwise they would go on typing at the wrong screen.
  ends.Type(keys);
  const bool arrived = ends.ReadUntil(waits, kScreenTimeoutMs);
  const Screen& caller = ends.Caller();
  ASSERT_TRUE(arrived) << "caller's screen:\n"
                       << caller.Dump()
                       << (ends.Sysop() ? "sysop's screen:\n" + ends.Sysop()->Dump() : "");
  EXPECT_EQ(caller.Row(25), "") << "the status line is the sysop's alone";
  if (const Screen* sysop = ends.Sysop()) ExpectSameScreen(caller, *sysop);
}

void Walk(VisitEnds& ends, const std::vector<Stop>& stops) {
  for (const Stop& stop : stops) {
    SCOPED_TRACE(stop.name);
    ASSERT_NO_FATAL_FAILURE(
        Arrive(ends, stop.keys, [&stop](const Screen& s) { return WaitsHere(stop, s); }));
    // Only the caller's screen is checked, as Arrive has already compared the sysop's with it. A
    // failed EXPECT in here is reported and the walk goes on.
    stop.check(ends.Caller());
  }
}

bool IsFight(const Screen& s) {
  return IsFightScreen(s) && s.CursorRow() == 17 && s.CursorColumn() == 19;
}

// Where a forest event waits for the caller: the prompt it stands after and the answer that
// changes no credit.
struct EventPrompt {
  // The whole row the cursor stands on.
  std::string text;
  // Never empty, since EventAnswer returns an empty string to say that no known prompt is waiting.
  std::string answer;
};
const std::vector<EventPrompt> kEventPrompts{
    {"<MORE>", " "},
    {"Your command, Ann", "M"},  // the thieves: mumble apologies and run
    {"Give her the gem?", "N"},
    {"Do you take the old man?", "N"},
};

// The answer for the event prompt the screen waits at, or empty.
std::string EventAnswer(const Screen& s) {
  const std::string row = s.Row(s.CursorRow());
  for (const EventPrompt& prompt : kEventPrompts) {
    // The cursor waits one blank after the text: "<MORE>" has 6 characters, so column 8. "Your
    // command, Ann" gives column 19, where the forest menu and a fight wait as well, so the loop
    // below tests for those two first.
    if (row == prompt.text && s.CursorColumn() == static_cast<int>(row.size()) + 2) {
      return prompt.answer;
    }
  }
  return "";
}

// The forest draws its monsters and events at random: look until a monster turns up, answer
// any event on the way, and run from the monster back to the forest menu.
void LookForAMonsterAndFlee(VisitEnds& ends) {
  // Used only as a place to recognise; its keys and check play no part.
  const Stop forest = ForestMenu("");
  const auto at_forest = [&forest](const Screen& s) { return WaitsHere(forest, s); };
  for (int look = 0; look < 40; ++look) {
    SCOPED_TRACE("look " + std::to_string(look + 1));
    // An event whose prompt is not in kEventPrompts matches neither condition, so the wait times
    // out and the failure shows the screen. A new kind of event needs its prompt and answer added
    // there.
    ASSERT_NO_FATAL_FAILURE(Arrive(ends, "L", [](const Screen& s) {
      return IsFight(s) || (s.Row(3) == "Event in the forest" && !EventAnswer(s).empty());
    }));
    if (IsFight(ends.Caller())) {
      const Screen& s = ends.Caller();
      ExpectFightOpening(s);
      ExpectPieces(s, {{9, 17, " 20", 10}});
      ASSERT_NO_FATAL_FAILURE(Arrive(ends, "R", at_forest));
      return;
    }
    // An event may take several screens. Each answer must lead to another known prompt or back to
    // the forest menu, where the next look begins.
    while (!at_forest(ends.Caller())) {
      ASSERT_NO_FATAL_FAILURE(Arrive(ends, EventAnswer(ends.Caller()), [&](const Screen& s) {
        return at_forest(s) || !EventAnswer(s).empty();
      }));
    }
  }
  FAIL() << "no monster in forty looks";
}

}  // namespace

bool SerialLineEnds::ReadUntil(const std::function<bool(const Screen&)>& arrived,
                               int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // Only output that comes after this point counts. When one "<MORE>" follows another, the old
  // screen already satisfies the condition and would otherwise pass for the new one. Keys that
  // draw nothing therefore time out.
  const std::size_t line_before = line_.received().size();
  const std::size_t console_before = console_.output().size();
  // Both ends must have new output and both must show the place in the same pass; one end arriving
  // first just keeps the loop reading.
  while (line_.received().size() == line_before || console_.output().size() == console_before ||
         !arrived(Caller()) || !arrived(console_.screen())) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    line_.ReadFor(5);
    console_.ReadFor(5);
  }
  return true;
}

bool BoardConnectionEnds::ReadUntil(const std::function<bool(const Screen&)>& arrived,
                                    int timeout_ms) {
  // The same rule as on the serial line: the screen that stood before the call does not count,
  // even if it matches.
  const std::size_t before = door_.output().size();
  return door_.ReadUntil(
      [&](const Screen& s) { return door_.output().size() > before && arrived(s); }, timeout_ms);
}

const Screen& SerialLineEnds::Caller() {
  const std::string& received = line_.received();
  // Feeds only what came since the last call, as the received bytes pile up from the start: with
  // 100 fed and 130 received, the last 30 go in. Feeding them all again would replay the visit on
  // the screen.
  caller_.Feed(std::string_view(received).substr(fed_));
  fed_ = received.size();
  return caller_;
}

void PrepareWholeVisit(const HostDir& host, const std::string& com1_device,
                       const std::string& speed, const std::string& driver) {
  std::string settings = "BoardName=Demo Board\r\n";
  // An empty device leaves the COM1 line out of the settings altogether.
  if (!com1_device.empty()) settings += "COM1=" + com1_device + "\r\n";
  host.Write("DOZEY.CFG", settings);
  // All 500 records carry the install stamp, so today's number in player 1's record can only come
  // from the visit.
  host.WriteDayStamps(500, kInstallStamp);
  DropFile drop;
  drop.com_port = "1";
  drop.speed = speed;
  drop.driver = driver;
  host.Write("INFO.1", drop.Text());
}

void WalkWholeVisit(VisitEnds& ends) {
  // Each part starts where the one before ended, so a fatal failure in one stops the walk here.
  ASSERT_NO_FATAL_FAILURE(Walk(ends, IntoTheForest()));
  ASSERT_NO_FATAL_FAILURE(LookForAMonsterAndFlee(ends));
  ASSERT_NO_FATAL_FAILURE(Walk(ends, BackThroughTown()));

  const std::string farewell = std::string(kFarewell) + "Demo Board";
  ends.Type("Q");
  ASSERT_TRUE(ends.ReadUntil([&](const Screen& s) { return s.Row(5) == farewell; },
                             kScreenTimeoutMs))
      << ends.Caller().Dump();
  if (const Screen* sysop = ends.Sysop()) ExpectSameScreen(ends.Caller(), *sysop);
  // A bell leaves no mark on a screen, so it is looked for in the raw bytes of the whole visit.
  EXPECT_EQ(ends.CallerBytes().find('\a'), std::string::npos)
      << "no key of the visit was refused with the bell";
}

void ExpectWholeVisitHandedOver(const HostDir& host) {
  // The whole file is compared, so a second credit would fail as surely as a missing one.
  EXPECT_EQ(host.Read("MAIL1.DAT"),
            "Ann Lee has transfered 300 gold to your account.\r\n"
            "`b300\r\n");
  // Finding the text at position 0 makes this a test of how the file begins; more may follow it.
  EXPECT_EQ(host.Read("LOGNOW.TXT").rfind("Ann announces...\r\n  Hello from both ends\r\n", 0),
            0u)
      << host.Read("LOGNOW.TXT");
  // Player 1's stamp is record 2, for player n has record n + 1.
  EXPECT_EQ(host.DayStamp(2), TodayNumber());
  EXPECT_TRUE(host.LockFiles().empty());
}
