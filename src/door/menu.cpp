/*
 * Prints a menu's labels as a positioned grid or one per line from the cursor, and turns a typed
 * key into an index. All three walk Labels() in order, so the index matches the drawing order.
 */
#include "door/menu.h"

#include <cctype>
#include <stdexcept>
#include <span>
#include <string>

#include "door/coloured_text.h"
#include "door/door.h"

namespace dozey {

namespace {

constexpr int kFirstColumn = 5;
constexpr int kColumnWidth = 30;
constexpr int kLabelColour = 2;

char Upper(char key) { return static_cast<char>(std::toupper(static_cast<unsigned char>(key))); }

}  // namespace

void MenuLines::Draw(Door& door) const {
  const std::span<const MenuLabel> labels = Labels();
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const MenuLabel& label = labels[i];
    const int line = static_cast<int>(i) / layout_.columns;
    const int column = static_cast<int>(i) % layout_.columns;
    At(door, layout_.row + line, kFirstColumn + column * kColumnWidth);
    Colour(door, kLabelColour);
    door.term.PrintText("(");
    Coloured(door, label.key_colour, std::string(1, label.key));
    Coloured(door, kLabelColour, label.rest);
  }
}

void MenuLines::DrawBelow(Door& door) const {
  for (const MenuLabel& label : Labels()) {
    door.term.PrintText("(");
    Coloured(door, label.key_colour, std::string(1, label.key));
    ColouredLine(door, kLabelColour, label.rest);
  }
}

std::size_t MenuLines::IndexOf(char key) const {
  const std::span<const MenuLabel> labels = Labels();
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // Only the typed key is raised to upper case, so a letter in a label must be stored in upper
    // case.
    if (labels[i].key == Upper(key)) return i;
  }
  throw std::out_of_range("a key the menu does not offer");
}

}  // namespace dozey
