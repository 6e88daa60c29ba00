#include "e2e/expected_screens.h"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

void ExpectPieces(const Screen& screen, const std::vector<Piece>& pieces) {
  for (const Piece& piece : pieces) {
    EXPECT_EQ(screen.Text(piece.row, piece.column, static_cast<int>(piece.text.size())),
              piece.text)
        << "row " << piece.row << ", column " << piece.column << "\n" << screen.Dump();
    for (int i = 0; i < static_cast<int>(piece.text.size()); ++i) {
      if (piece.text[static_cast<std::size_t>(i)] == ' ') continue;
      EXPECT_EQ(screen.Colour(piece.row, piece.column + i), piece.colour)
          << "colour at row " << piece.row << ", column " << piece.column + i;
    }
  }
}

void ExpectHeader(const Screen& screen) {
  std::string rule;
  while (rule.size() < 77) rule += rule.size() % 2 == 0 ? '-' : '=';
  ExpectPieces(screen, {{1, 38, "DOZEY", 15}, {2, 1, rule, 10}});
  EXPECT_EQ(screen.Row(2), rule);
  EXPECT_EQ(screen.Row(3), "");
}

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

void ExpectTownSquare(const Screen& screen, const std::string& board_name) {
  ExpectHeader(screen);
  struct Entry {
    int row;
    int column;
    char key;
    int key_colour;
    std::string rest;
  };
  const std::vector<Entry> menu{
      {8, 5, 'F', 5, ")orest"},          {8, 35, 'S', 5, ")laughter other players"},
      {9, 5, 'K', 5, ")ing Arthurs weapons"}, {9, 35, 'A', 5, ")bduls armor"},
      {10, 5, 'H', 5, ")ealers hut"},    {10, 35, 'V', 5, ")iew your stats"},
      {11, 5, 'I', 5, ")nn"},            {11, 35, 'T', 5, ")urgons warrior training"},
      {12, 5, 'Y', 5, ")e old bank"},    {12, 35, 'L', 5, ")ist warriors"},
      {13, 5, 'W', 5, ")rite mail"},     {13, 35, 'D', 5, ")aily news"},
      {14, 5, 'C', 5, ")onjugality list"}, {14, 35, 'O', 5, ")ther places"},
      {15, 5, 'X', 15, ")pert mode"},    {15, 35, 'M', 5, ")ake announcement"},
      {16, 5, 'P', 5, ")eople online"},  {16, 35, 'Q', 10, ")uit to " + board_name},
  };
  std::vector<Piece> pieces{{6, 1, "Somehow, this seems all too familiar.....", 2}};
  for (const Entry& entry : menu) {
    pieces.push_back({entry.row, entry.column, "(", 2});
    pieces.push_back({entry.row, entry.column + 1, std::string(1, entry.key), entry.key_colour});
    pieces.push_back({entry.row, entry.column + 2, entry.rest, 2});
  }
  pieces.push_back({19, 1, "Your command, ", 2});
  pieces.push_back({19, 15, "Ann", 10});
  ExpectPieces(screen, pieces);
  for (int row : {4, 5, 7, 17, 18}) EXPECT_EQ(screen.Row(row), "") << "row " << row;
  EXPECT_EQ(screen.Text(8, 1, 4), "    ");
}

void ExpectRefusal(const Screen& screen) {
  ExpectHeader(screen);
  ExpectPieces(screen,
               {{5, 1, "You feel dizzy, confused, and a little wobbly on your feet.", 2},
                {6, 1, "You can't find the trail that leads to this confusing place....", 2},
                {8, 1, "Perhaps after a good nights rest.......", 2},
                {10, 1, "<MORE>", 2}});
}

void ExpectCleanExit(const ExitStatus& status) {
  EXPECT_FALSE(status.timed_out) << "still running at the time-out";
  EXPECT_TRUE(status.exited) << "ended by signal " << status.signal;
  EXPECT_EQ(status.code, 0);
  EXPECT_FALSE(status.core_dumped);
}

std::vector<std::string> TerminalSettingsPrinted(const std::string& output) {
  static const std::regex settings("[0-9a-f]+(:[0-9a-f]+){15,}");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(output.begin(), output.end(), settings);
       it != std::sregex_iterator(); ++it) {
    found.push_back(it->str());
  }
  return found;
}
