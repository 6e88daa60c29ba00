/*
 * Gives screens their small building blocks: cursor, colour, key prompts, number and speech texts,
 * and whole tables of placed text. All output and input goes through the door's terminal.
 */
#include "door/screen_kit.h"

#include <cctype>

#include "door/door.h"
#include "terminal/text.h"

namespace dozey {

void At(Door& door, int row, int column) { door.term.Locate(row, column); }

void Colour(Door& door, int colour) { door.term.SetColor(colour, 0); }

char HotKey(Door& door, std::string_view keys) {
  const std::string key = door.term.HotKeyPrompt(" ", "", keys);
  // The cast matters: toupper is undefined for a negative char other than EOF. Upper case lets
  // callers compare with one case only.
  return static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
}

char CommandPrompt(Door& door, int row, std::string_view keys) {
  At(door, row, 1);
  Colour(door, 2);
  door.term.PrintText("Your command, ");
  Colour(door, 10);
  door.term.PrintText(door.player.FirstName);
  return HotKey(door, keys);
}

std::string Number(long n) {
  // 5 gives " 5" and -5 gives "-5", so callers can join the text straight to a word.
  return n < 0 ? NumberText(n) : std::string(" ").append(NumberText(n));
}

std::string BareNumber(long n) { return Trim(Number(n)); }

std::string Speech(std::string_view text) {
  std::string speech(1, '"');
  speech.append(text).push_back('"');
  return speech;
}

void DrawTable(Door& door, TableOrder order, std::initializer_list<ScreenText> rows) {
  for (const ScreenText& piece : rows) {
    if (order == TableOrder::PositionFirst) At(door, piece.row, piece.column);
    // A piece with kSameColour sends no colour change, so it depends on what was printed before
    // it.
    if (piece.colour != kSameColour) Colour(door, piece.colour);
    if (order == TableOrder::ColourFirst) At(door, piece.row, piece.column);
    door.term.PrintText(piece.text);
  }
}

}  // namespace dozey
