#pragma once

#include <string>
#include <vector>

#include "support/pty_session.h"
#include "support/screen.h"

// The dream's screens as a player sees them, written out once for the place tests and the
// end-to-end runs alike. Each check is made on whichever screen the test watches (the sysop's
// console, the caller's terminal, a page of a place test) and adds gtest failures. The rows
// that differ between them (the sysop's status row 25, the numbers of the day) are each
// test's own.

inline constexpr const char* kEntryPrompt = "Whatever do you do, Ann";
inline constexpr const char* kSquarePrompt = "Your command, Ann";
inline constexpr const char* kFarewell = "Escorting you back to Other Places on ";

// The rules under the titles: the short one (its "--" near the start), the scenes' one and
// the healers' one, and the one under every dream screen's title.
inline const std::string kShortRule =
    "-=-=-=-=--=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";
inline const std::string kSceneRule = "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";
inline const std::string kHealersRule =
    "-=-=-=-=--=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=";
inline const std::string kHeaderRule =
    "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";

// A piece of text at its place in its colour; blanks may be any colour.
struct Piece {
  int row;
  int column;
  std::string text;  // UTF-8, as the screen gives it back
  int colour;
};
void ExpectPieces(const Screen& screen, const std::vector<Piece>& pieces);

// The title and rule line every dream screen opens with.
void ExpectHeader(const Screen& screen);
// The entry dream, waiting at its E/G choice, for Ann Lee.
void ExpectEntryDream(const Screen& screen);
// The town square exactly as its table, waiting for a command.
void ExpectTownSquare(const Screen& screen, const std::string& board_name);
// The inn exactly as its table, waiting for a command.
void ExpectInn(const Screen& screen);
// Violet's menu, waiting for a command.
void ExpectFlirtMenu(const Screen& screen);
// Milo Quill waiting to be asked.
void ExpectBardAsking(const Screen& screen);
// The forest's menu as its table, waiting for a command; the numbers of row 12 are the day's.
void ExpectForestMenu(const Screen& screen);
// The bank's menu, waiting for a command; the balances of row 6 are the day's.
void ExpectBankMenu(const Screen& screen);
// A fight's first screen, waiting for a command; the monster and the hit points are the day's.
void ExpectFightOpening(const Screen& screen);
// The healers' notice to a player at full health, waiting at <MORE>.
void ExpectLookFine(const Screen& screen);
// The refusal of a second dream on the same day, waiting at <MORE>.
void ExpectRefusal(const Screen& screen);

// Which screen stands there, for a test that waits for it or counts it.
bool IsTownSquare(const Screen& screen);
bool IsInn(const Screen& screen);
bool IsForestMenu(const Screen& screen);
bool IsFightScreen(const Screen& screen);

// Ended by itself with status 0 within the time-out, no core.
void ExpectCleanExit(const ExitStatus& status);

// The terminal settings `stty -g` printed into a session's output, in order.
std::vector<std::string> TerminalSettingsPrinted(const std::string& output);
