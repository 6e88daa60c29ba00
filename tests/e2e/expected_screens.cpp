/*
 * Compares a captured screen with the text, places and colours a test expects. The screen checks
 * hand their pieces to ExpectPieces, and the menus get there through ExpectMenu; whole-row
 * comparisons are added where stray text beside a piece must also fail. The checks use EXPECT, so
 * a test goes on after a mismatch and can report several at once. The Is functions compare two
 * rows and record no failure, which lets a test poll them while output is still arriving. The last
 * two functions judge how a session ended and what it printed, without a screen.
 */
#include "e2e/expected_screens.h"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

namespace {

// One line of a menu: "(", the key in its colour, the rest of the label in colour 2.
struct MenuItem {
  // The closing bracket belongs to rest: key 'F' with rest ")orest" shows as "(F)orest".
  char key;
  std::string rest;
  int key_colour = 5;
};

// A menu from `row` down: one column at 5, or two at 5 and 35 filled left then right.
void ExpectMenu(const Screen& screen, int row, int columns, const std::vector<MenuItem>& items) {
  for (std::size_t i = 0; i < items.size(); i += static_cast<std::size_t>(columns)) {
    const int line = row + static_cast<int>(i) / columns;
    std::string expected;
    // The second bound ends a menu whose last line is not full: the inn's nine items leave the
    // fifth line with a left label alone.
    for (int c = 0; c < columns && i + static_cast<std::size_t>(c) < items.size(); ++c) {
      const MenuItem& item = items[i + static_cast<std::size_t>(c)];
      const int column = 5 + 30 * c;
      // Pads with blanks up to the cell before the label: 4 for column 5, and up to 34 cells in
      // all for column 35. A left label may take at most 30 cells, since resize would cut a longer
      // one short.
      expected.resize(static_cast<std::size_t>(column - 1), ' ');
      expected += "(" + std::string(1, item.key) + item.rest;
      ExpectPieces(screen, {{line, column, "(", 2},
                            {line, column + 1, std::string(1, item.key), item.key_colour},
                            {line, column + 2, item.rest, 2}});
    }
    // The pieces above cover the colours; this catches stray text before, between or after the
    // labels. The expected row ends with its last label, without trailing blanks.
    EXPECT_EQ(screen.Row(line), expected) << "row " << line;
  }
}

// Callers name the rows around their text, so that remains of an earlier screen or a line drawn
// too low are noticed.
void ExpectEmptyRows(const Screen& screen, const std::vector<int>& rows) {
  for (int row : rows) EXPECT_EQ(screen.Row(row), "") << "row " << row;
}

// "Your command, " fills columns 1 to 14, which puts the name at 15. The whole-row check also
// fails if anything already stands after the name.
void ExpectCommandPrompt(const Screen& screen, int row) {
  ExpectPieces(screen, {{row, 1, "Your command, ", 2}, {row, 15, "Ann", 10}});
  EXPECT_EQ(screen.Row(row), "Your command, Ann");
}

}  // namespace

// Checks the text of a piece as one string and then its colours cell by cell. Only the named cells
// are looked at; what stands beside a piece goes unnoticed unless the caller compares the whole
// row.
void ExpectPieces(const Screen& screen, const std::vector<Piece>& pieces) {
  for (const Piece& piece : pieces) {
    int length = 0;  // in cells: a UTF-8 character takes one
    // Continuation bytes have the form 10xxxxxx and add 0, other bytes add 1. The two bytes C3 A9
    // (é) thus count as one cell.
    for (unsigned char byte : piece.text) length += (byte & 0xC0) != 0x80;
    EXPECT_EQ(screen.Text(piece.row, piece.column, length), piece.text)
        << "row " << piece.row << ", column " << piece.column << "\n" << screen.Dump();
    // From here i walks over bytes and column over cells; the two part ways as soon as a character
    // takes more than one byte.
    int column = piece.column;
    for (std::size_t i = 0; i < piece.text.size(); ++i) {
      const unsigned char byte = static_cast<unsigned char>(piece.text[i]);
      if ((byte & 0xC0) == 0x80) continue;
      if (byte != ' ') {
        EXPECT_EQ(screen.Colour(piece.row, column), piece.colour)
            << "colour at row " << piece.row << ", column " << column;
      }
      // Blanks move the column too, although their colour is not checked: for " Fight " at column
      // 3, the F is looked up at column 4.
      ++column;
    }
  }
}

// Row 1 is checked just where the title stands, while rows 2 and 3 must match in full.
void ExpectHeader(const Screen& screen) {
  ExpectPieces(screen, {{1, 38, "DOZEY", 15}, {2, 1, kHeaderRule, 10}});
  EXPECT_EQ(screen.Row(2), kHeaderRule);
  EXPECT_EQ(screen.Row(3), "");
}

// A change of colour starts a new piece, so the columns follow from the lengths: "Something about
// " has 16 characters, the name starts at 17 and, being 7 long, puts the "!" at 24. Rows are not
// compared as a whole here.
void ExpectEntryDream(const Screen& screen) {
  ExpectHeader(screen);
  ExpectPieces(
      screen,
      {{5, 1, "You wander aimlessly through the forest....", 2},
       {7, 1, "The sky darkens....  ominous clouds develop....  lightning flashes....", 2},
       {9, 1, "You're struck by lightning!!!", 12},
       {11, 1, "As you slip into unconsciousness, you begin to dream.....", 2},
       {13, 1, "Something about ", 2},
       {13, 17, "Ann Lee", 10},
       {13, 24, "!", 2},
       {15, 1, "Now, you must decide....", 2},
       {17, 1, "Is this a game...  is it real...  who are you really...", 2},
       {19, 5, "(", 2},
       {19, 6, "E", 10},
       {19, 7, ")nter the realm", 2},
       {20, 5, "(", 2},
       {20, 6, "G", 10},
       {20, 7, ")et out of here!", 2},
       {22, 1, "Whatever do you do, ", 2},
       {22, 21, "Ann", 10}});
}

// The 18 items fill rows 8 to 16 in two columns, which is why 17 and 18 must be empty above the
// prompt. board_name has to equal the BoardName the test wrote to DOZEY.CFG, as it is part of the
// last label.
void ExpectTownSquare(const Screen& screen, const std::string& board_name) {
  ExpectHeader(screen);
  ExpectPieces(screen, {{6, 1, "Somehow, this seems all too familiar.....", 2}});
  EXPECT_EQ(screen.Row(6), "Somehow, this seems all too familiar.....");
  ExpectMenu(screen, 8, 2,
             {{'F', ")orest"},
              {'S', ")laughter other players"},
              {'K', ")ing Arthurs weapons"},
              {'A', ")bduls armor"},
              {'H', ")ealers hut"},
              {'V', ")iew your stats"},
              {'I', ")nn"},
              {'T', ")urgons warrior training"},
              {'Y', ")e old bank"},
              {'L', ")ist warriors"},
              {'W', ")rite mail"},
              {'D', ")aily news"},
              {'C', ")onjugality list"},
              {'O', ")ther places"},
              {'X', ")pert mode", 15},
              {'M', ")ake announcement"},
              {'P', ")eople online"},
              {'Q', ")uit to " + board_name, 10}});
  ExpectCommandPrompt(screen, 19);
  ExpectEmptyRows(screen, {4, 5, 7, 17, 18});
}

// The inn has its own title in rows 1 and 2 in place of the common header. Nine items in two
// columns take rows 10 to 14, with "(R)eturn to Town" alone on the last.
void ExpectInn(const Screen& screen) {
  ExpectPieces(
      screen,
      {{1, 1, "Saga Of The Grey Wyrm - ", 15},
       {1, 25, "The Inn", 2},
       {2, 1, kShortRule, 1},
       {4, 1, "You enter the Inn and are immediately hailed by several of the patrons.", 2},
       {5, 1, "You respond with a wave and scan the room.  The room is filled with", 2},
       {6, 1, "smoke from the torches that line the walls.  Oaken tables and chairs", 2},
       {7, 1, "are scattered across the room.  You smile as the well-rounded Violet", 2},
       {8, 1, "brushes by you...", 2}});
  EXPECT_EQ(screen.Row(1), "Saga Of The Grey Wyrm - The Inn");
  EXPECT_EQ(screen.Row(2), kShortRule);
  ExpectMenu(screen, 10, 2,
             {{'C', ")onverse with the patrons"},
              {'D', ")aily news"},
              {'F', ")lirt with Violet"},
              {'T', ")alk to the bartender"},
              {'G', ")et a room"},
              {'V', ")iew your stats"},
              {'H', ")ear Milo Quill The Bard"},
              {'M', ")ake announcement"},
              {'R', ")eturn to Town"}});
  ExpectCommandPrompt(screen, 17);
  ExpectEmptyRows(screen, {3, 9, 15, 16, 18});
}

// Eight items in one column take rows 8 to 15, so row 16 is the gap before the prompt.
void ExpectFlirtMenu(const Screen& screen) {
  ExpectHeader(screen);
  ExpectMenu(screen, 8, 1,
             {{'N', ")ever mind"},
              {'W', ")ink"},
              {'K', ")iss her hand"},
              {'P', ")eck her on the lips"},
              {'S', ")it her on your lap"},
              {'G', ")rab her backside"},
              {'C', ")arry her upstairs"},
              {'M', ")arry her"}});
  ExpectCommandPrompt(screen, 17);
  ExpectEmptyRows(screen, {4, 5, 6, 7, 16});
}

// The title text ends at column 23 and the scene's name starts at 28, leaving four blanks between.
// The menu takes rows 6 and 7, above the sentence in row 9.
void ExpectBardAsking(const Screen& screen) {
  ExpectPieces(screen, {{2, 1, "Saga of the Grey Wyrm -", 15},
                        {2, 28, "Milo Quill the Bard", 2},
                        {3, 1, kSceneRule, 1},
                        {9, 1, "Milo Quill looks at you expectantly", 2}});
  EXPECT_EQ(screen.Row(3), kSceneRule);
  ExpectMenu(screen, 6, 1, {{'A', ")sk Milo Quill to sing"}, {'R', ")eturn to bar"}});
  ExpectCommandPrompt(screen, 11);
  ExpectEmptyRows(screen, {1});
}

// Row 12 is checked only at its fixed words: "HITPOINTS: (" ends at column 12 and "of" stands at
// 16, so the number between them has columns 13 to 15. A wider number would move "of" and fail the
// check.
void ExpectForestMenu(const Screen& screen) {
  ExpectPieces(screen, {{2, 1, "Saga of the Grey Wyrm -", 15},
                        {2, 28, "Forest", 2},
                        {3, 1, kSceneRule, 1},
                        {5, 1, "You enter the dark forest, and feel that", 2},
                        {6, 1, "evil lurks near...", 2},
                        {12, 1, "HITPOINTS: (", 2},
                        {12, 16, "of", 2}});
  EXPECT_EQ(screen.Row(2), "Saga of the Grey Wyrm -    Forest");
  EXPECT_EQ(screen.Row(3), kSceneRule);
  EXPECT_EQ(screen.Row(5), "You enter the dark forest, and feel that");
  EXPECT_EQ(screen.Row(6), "evil lurks near...");
  ExpectMenu(screen, 8, 1,
             {{'L', ")ook for something to kill"}, {'H', ")ealers Hut"}, {'R', ")eturn to Town"}});
  ExpectCommandPrompt(screen, 15);
  ExpectEmptyRows(screen, {1, 4, 7, 11, 13, 14, 16});
}

// Row 6 is checked up to the end of its label and never as a whole row, because the amount after
// it varies.
void ExpectBankMenu(const Screen& screen) {
  ExpectPieces(screen, {{3, 1, "Saga Of The Grey Wyrm - ", 15},
                        {3, 25, "Bank", 2},
                        {4, 1, kShortRule, 10},
                        {6, 1, "Gold in hand: ", 2}});
  EXPECT_EQ(screen.Row(3), "Saga Of The Grey Wyrm - Bank");
  EXPECT_EQ(screen.Row(4), kShortRule);
  ExpectMenu(screen, 8, 1,
             {{'D', ")eposit"}, {'W', ")ithdraw"}, {'T', ")ransfer"}, {'R', ")eturn to town"}});
  ExpectCommandPrompt(screen, 13);
  ExpectEmptyRows(screen, {1, 2, 5, 7, 12});
}

// Rows 5 and 9 are checked only at their fixed beginnings. Row 7 has to say that the player
// strikes first, so a fight opened in another way fails here.
void ExpectFightOpening(const Screen& screen) {
  ExpectPieces(screen, {{3, 1, "**", 2},
                        {3, 3, " Fight ", 15},
                        {3, 10, "**", 2},
                        {5, 1, "You have encountered ", 2},
                        {7, 1, "Your skill allows you to get the first strike.", 2},
                        {9, 1, "Your Hitpoints: ", 2}});
  EXPECT_EQ(screen.Row(3), "** Fight **");
  EXPECT_EQ(screen.Row(7), "Your skill allows you to get the first strike.");
  ExpectMenu(screen, 12, 1, {{'A', ")ttack"}, {'S', ")tats"}, {'R', ")un"}});
  ExpectCommandPrompt(screen, 17);
  ExpectEmptyRows(screen, {1, 2, 4, 6, 8, 11, 15, 16});
}

void ExpectLookFine(const Screen& screen) {
  ExpectPieces(screen, {{1, 1, "Healers", 15},
                        {2, 1, kHealersRule, 1},
                        {3, 1, "\"You look fine to us!\"", 10},
                        {3, 23, " the healers tell you.", 2},
                        {5, 1, "<MORE>", 2}});
  EXPECT_EQ(screen.Row(1), "Healers");
  EXPECT_EQ(screen.Row(2), kHealersRule);
  EXPECT_EQ(screen.Row(3), "\"You look fine to us!\" the healers tell you.");
  EXPECT_EQ(screen.Row(5), "<MORE>");
  // Rows 6, 9 and 14 carry text on the town square, so a notice drawn over an uncleared square
  // fails here.
  ExpectEmptyRows(screen, {4, 6, 9, 14});
}

void ExpectRefusal(const Screen& screen) {
  ExpectHeader(screen);
  ExpectPieces(screen,
               {{5, 1, "You feel dizzy, confused, and a little wobbly on your feet.", 2},
                {6, 1, "You can't find the trail that leads to this confusing place....", 2},
                {8, 1, "Perhaps after a good nights rest.......", 2},
                {10, 1, "<MORE>", 2}});
}

// The sentence in row 6 alone could match a half-drawn square; asking for the prompt below the
// menu as well makes a waiting test go on only when the menu has had its turn.
bool IsTownSquare(const Screen& screen) {
  return screen.Row(6) == "Somehow, this seems all too familiar....." &&
         screen.Row(19) == "Your command, Ann";
}

bool IsInn(const Screen& screen) {
  return screen.Row(1) == "Saga Of The Grey Wyrm - The Inn" &&
         screen.Row(17) == "Your command, Ann";
}

bool IsForestMenu(const Screen& screen) {
  return screen.Row(2) == "Saga of the Grey Wyrm -    Forest" &&
         screen.Row(15) == "Your command, Ann";
}

// The inn and the flirt menu also have their prompt in row 17, so the title in row 3 is what tells
// a fight apart.
bool IsFightScreen(const Screen& screen) {
  return screen.Row(3) == "** Fight **" && screen.Row(17) == "Your command, Ann";
}

void ExpectCleanExit(const ExitStatus& status) {
  EXPECT_FALSE(status.timed_out) << "still running at the time-out";
  EXPECT_TRUE(status.exited) << "ended by signal " << status.signal;
  EXPECT_EQ(status.code, 0);
  EXPECT_FALSE(status.core_dumped);
}

std::vector<std::string> TerminalSettingsPrinted(const std::string& output) {
  // One hexadecimal group and at least 15 more after colons, 16 in all; a time such as 12:34:56
  // has three and is passed over.
  static const std::regex settings("[0-9a-f]+(:[0-9a-f]+){15,}");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(output.begin(), output.end(), settings);
       it != std::sregex_iterator(); ++it) {
    // str() copies the match, so the result does not depend on output staying alive.
    found.push_back(it->str());
  }
  return found;
}
