/*
 * Prints text in a given colour, with or without ending the line; the colour stays set afterwards,
 * and a bare line break leaves it alone.
 */
#include "dream/coloured_text.h"

#include "dream/screen_kit.h"
#include "run/door.h"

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
