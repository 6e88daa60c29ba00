#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string_view>

#include "door/screen_kit.h"

namespace dozey {

struct Door;

// The most choices one menu offers: the town square's.
inline constexpr std::size_t kMostChoices = 18;

// What a menu shows of one choice: "(" and the rest of the label in colour 2, the key in
// its own colour.
struct MenuLabel {
  char key;               // upper case; the prompt takes it in either case
  std::string_view rest;  // the label from ")" on, a text that outlasts the menu
  int key_colour = 5;
};

// Where a menu's lines stand: from `row` down, in one column at 5 or, with two columns, left
// (5) then right (35) row by row.
struct MenuLayout {
  int row;
  int columns = 1;
};

// The part of a menu that does not depend on what its keys do: its lines and its keys. It
// holds them in itself, so a menu that stands for the whole run is a constant of the program
// and takes nothing from the heap.
class MenuLines {
 public:
  // Each line at its place.
  void Draw(Door& door) const;
  // Each on a line of its own from the cursor on, "(" in the colour already set, for a menu
  // offered again below running text.
  void DrawBelow(Door& door) const;

  // Every key in both cases, as the prompt takes them.
  std::string_view Keys() const { return {keys_.data(), 2 * count_}; }

 protected:
  constexpr explicit MenuLines(MenuLayout layout) : layout_(layout) {}
  // The next choice's label; the index it stands at.
  constexpr std::size_t Add(const MenuLabel& label) {
    if (count_ == kMostChoices) throw std::length_error("more choices than a menu offers");
    labels_[count_] = label;
    keys_[2 * count_] = label.key;
    keys_[2 * count_ + 1] = LowerCase(label.key);
    return count_++;
  }
  // Where the key stands in the menu; the key must be one of the menu's.
  std::size_t IndexOf(char key) const;

 private:
  static constexpr char LowerCase(char key) {
    return key >= 'A' && key <= 'Z' ? static_cast<char>(key - 'A' + 'a') : key;
  }
  std::span<const MenuLabel> Labels() const { return {labels_.data(), count_}; }

  MenuLayout layout_;
  std::array<MenuLabel, kMostChoices> labels_{};
  std::array<char, 2 * kMostChoices> keys_{};
  std::size_t count_ = 0;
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
  constexpr Menu(MenuLayout layout, std::initializer_list<MenuEntry<Action>> entries)
      : MenuLines(layout) {
    for (const MenuEntry<Action>& entry : entries) actions_[Add(entry.label)] = entry.action;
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
  std::array<Action, kMostChoices> actions_{};
};

}  // namespace dozey
