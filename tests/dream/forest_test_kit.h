#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "door/monster_table.h"
#include "dream/dream_test_kit.h"
#include "dream/place.h"
#include "dream/scene_test_kit.h"
#include "dream/town_square.h"

// The draw r that makes a draw of 1 to n come out as `value`.
inline double DrawOf(int value, int n) { return (value - 0.5) / n; }

// The first row from `from` on that reads `text`, or 0.
inline int FindRow(const Screen& screen, std::string_view text, int from = 1) {
  for (int row = from; row <= 25; ++row) {
    if (screen.Row(row) == text) return row;
  }
  return 0;
}

// Ann on a new day of the dream, with the monsters in the forest.
struct ForestDoor {
  explicit ForestDoor(TestDoor::Line line = TestDoor::Line::Local) : t(line) {
    MeetAnn(t);
    t.door.self.StartNewDay();
    t.door.monsters = dozey::NewMonsterTable();
  }

  void Script(std::string_view keys, std::initializer_list<double> draws) {
    t.console->Type(keys);
    for (double r : draws) t.random.Add(r);
  }

  // One place on these keys and draws; the place it names next.
  dozey::Place Play(const std::function<dozey::Place(dozey::Door&)>& place,
                   std::string_view keys, std::initializer_list<double> draws = {}) {
    Script(keys, draws);
    dozey::Place next = dozey::Place::TownSquare;
    EXPECT_FALSE(t.RunToExit([&](dozey::Door& door) { next = place(door); }));
    return next;
  }

  // A whole visit from the town square, which the keys must end; the local bytes.
  std::string Visit(std::string_view keys, std::initializer_list<double> draws = {}) {
    Script(keys, draws);
    EXPECT_TRUE(t.RunToExit(SquareAndHome));
    return t.console->output;
  }

  Screen Page(int page) const {
    Screen screen;
    ShowPage(screen, t.console->output, page);
    return screen;
  }

  TestDoor t;
};

class ForestTest : public ::testing::Test, public ForestDoor {};
