#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace dozey {

struct Door;

// The short rule some screens draw under their title (it has a double "-" near its start).
inline constexpr std::string_view kShortRule =
    "-=-=-=-=--=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";

// Where a table row leaves the colour as the row before it set it.
inline constexpr int kSameColour = -1;

void At(Door& door, int row, int column);
void Colour(Door& door, int colour);  // that foreground on black

// One key out of `keys`, upper-cased; an empty `keys` takes any key, Backspace or Enter.
char HotKey(Door& door, std::string_view keys);
// "Your command, " and the first name at the row's start, then a hot key.
char CommandPrompt(Door& door, int row, std::string_view keys);

std::string Number(long n);      // a leading blank when not negative
std::string BareNumber(long n);  // no blank
std::string Speech(std::string_view text);  // in double quotes

// One piece of text at its place in its colour.
struct ScreenText {
  int row;
  int column;
  int colour;  // kSameColour keeps the colour already set
  std::string_view text;
};
// Which of a piece's two changes leaves first: screens differ, and the bytes follow the screen.
enum class TableOrder { PositionFirst, ColourFirst };
void DrawTable(Door& door, TableOrder order, std::initializer_list<ScreenText> rows);

}  // namespace dozey
