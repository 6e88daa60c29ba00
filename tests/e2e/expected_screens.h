#pragma once

#include <string>
#include <vector>

#include "support/pty_session.h"
#include "support/screen.h"

// What a whole visit shows, checked on whichever screen the test watches: the sysop's console
// in local mode, the caller's terminal on a line. Each adds gtest failures and returns whether
// everything matched.

inline constexpr const char* kEntryPrompt = "Whatever do you do, Ann";
inline constexpr const char* kSquarePrompt = "Your command, Ann";
inline constexpr const char* kFarewell = "Escorting you back to Other Places on ";

// A piece of text at a place, in a colour (blanks are not checked for colour).
struct Piece {
  int row;
  int column;
  std::string text;
  int colour;
};
void ExpectPieces(const Screen& screen, const std::vector<Piece>& pieces);

// The title and rule line every dream screen opens with.
void ExpectHeader(const Screen& screen);
// The entry dream, waiting at its E/G choice, for Ann Lee.
void ExpectEntryDream(const Screen& screen);
// The town square exactly as its table, waiting for a command.
void ExpectTownSquare(const Screen& screen, const std::string& board_name);
// The refusal of a second dream on the same day, waiting at <MORE>.
void ExpectRefusal(const Screen& screen);

// Ended by itself with status 0 within the time-out, no core.
void ExpectCleanExit(const ExitStatus& status);

// The terminal settings `stty -g` printed into a session's output, in order.
std::vector<std::string> TerminalSettingsPrinted(const std::string& output);
