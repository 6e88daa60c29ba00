#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "door/screen_kit.h"

namespace dozey {

struct Door;

// What a menu shows of one choice: "(" and the rest of the label in colour 2, the key in
// its own colour.
struct MenuLabel {
  char key;          // upper case; the prompt takes it in either case
  std::string rest;  // the label from ")" on
  int key_colour = 5;
};

// Where a menu's lines stand: from `row` down, in one column at 5 or, with two columns, left
// (5) then right (35) row by row.
struct MenuLayout {
  int row;
  int columns = 1;
};

// The part of a menu that does not depend on what its keys do: its lines and its keys.
class MenuLines {
 public:
  MenuLines(MenuLayout layout, std::vector<MenuLabel> labels);

  // Each line at its place.
  void Draw(Door& door) const;
  // Each on a line of its own from the cursor on, "(" in the colour already set, for a menu
  // offered again below running text.
  void DrawBelow(Door& door) const;

  // Every key in both cases, as the prompt takes them.
  const std::string& Keys() const { return keys_; }

 protected:
  // Where the key stands in the menu; the key must be one of the menu's.
  std::size_t IndexOf(char key) const;

 private:
  MenuLayout layout_;
  std::vector<MenuLabel> labels_;
  std::string keys_;
};

// One choice: its label and what its key does.
template <typename Action>
struct MenuEntry {
  MenuLabel label;
  Action action;
};

// A menu as one table: each entry's key draws its line, is taken by the prompt and picks its
// action, so no key is spelled twice.
template <typename Action>
class Menu : public MenuLines {
 public:
  Menu(MenuLayout layout, std::initializer_list<MenuEntry<Action>> entries)
      : MenuLines(layout, LabelsOf(entries)) {
    for (const MenuEntry<Action>& entry : entries) actions_.push_back(entry.action);
  }

  // What the key (one the prompt took from this menu, in either case) does.
  const Action& Pick(char key) const { return actions_[IndexOf(key)]; }

  // "Your command, " and the first name at the row's start, then the action of the key.
  const Action& Command(Door& door, int row) const {
    return Pick(CommandPrompt(door, row, Keys()));
  }
  // The action of a key taken where the cursor stands.
  const Action& Choose(Door& door) const { return Pick(HotKey(door, Keys())); }

 private:
  static std::vector<MenuLabel> LabelsOf(std::initializer_list<MenuEntry<Action>> entries) {
    std::vector<MenuLabel> labels;
    for (const MenuEntry<Action>& entry : entries) labels.push_back(entry.label);
    return labels;
  }

  std::vector<Action> actions_;
};

}  // namespace dozey
