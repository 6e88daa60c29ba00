#include "door/menu.h"

#include <cctype>
#include <stdexcept>
#include <utility>

#include "door/coloured_text.h"
#include "door/door.h"

namespace dozey {

namespace {

constexpr int kFirstColumn = 5;
constexpr int kColumnWidth = 30;
constexpr int kLabelColour = 2;

char Upper(char key) { return static_cast<char>(std::toupper(static_cast<unsigned char>(key))); }
char Lower(char key) { return static_cast<char>(std::tolower(static_cast<unsigned char>(key))); }

}  // namespace

MenuLines::MenuLines(MenuLayout layout, std::vector<MenuLabel> labels)
    : layout_(layout), labels_(std::move(labels)) {
  for (const MenuLabel& label : labels_) {
    keys_.push_back(label.key);
    keys_.push_back(Lower(label.key));
  }
}

void MenuLines::Draw(Door& door) const {
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    const MenuLabel& label = labels_[i];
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
  for (const MenuLabel& label : labels_) {
    door.term.PrintText("(");
    Coloured(door, label.key_colour, std::string(1, label.key));
    ColouredLine(door, kLabelColour, label.rest);
  }
}

std::size_t MenuLines::IndexOf(char key) const {
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    if (labels_[i].key == Upper(key)) return i;
  }
  throw std::out_of_range("a key the menu does not offer");
}

}  // namespace dozey
