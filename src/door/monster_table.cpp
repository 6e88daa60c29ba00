/*
 * Builds the forest's monster table from a fixed list of eight names and hit points.
 */
#include "door/monster_table.h"

namespace dozey {

MonsterTable NewMonsterTable() {
  MonsterTable table;  // every text empty
  const char* const monsters[8][2] = {
      {"Flock of newly hatched birds", "22"}, {"New born rabbits", "18"},
      {"Mosquito with a bent stinger", "15"}, {"Fish out of water", "19"},
      {"Fly in a jar", "21"},                 {"Several tiny kittens", "17"},
      {"Mary's little lamb", "14"},           {"Boy with a peashooter", "26"},
  };
  // List index 0 goes to row 1, so row 8 takes index 7; row 0, rows 9 to 15 and column 0 stay
  // empty.
  for (int row = 1; row <= 8; ++row) {
    table[row][1] = monsters[row - 1][0];
    table[row][2] = monsters[row - 1][1];
  }
  return table;
}

}  // namespace dozey
