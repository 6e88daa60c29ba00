/*
 * Both coloured forms set the colour before printing and restore nothing afterwards; the bare line
 * end sets no colour itself.
 */
#include "door/coloured_text.h"

#include "door/door.h"
#include "door/screen_kit.h"

namespace dozey {

void Coloured(Door& door, int colour, std::string_view text) {
  Colour(door, colour);
  door.term.PrintText(text);
}

void ColouredLine(Door& door, int colour, std::string_view text) {
  Colour(door, colour);
  door.term.PrintLine(text, false, true);
}

void LineBreak(Door& door) { door.term.PrintLine("", false, true); }

}  // namespace dozey
