#pragma once

namespace dozey {

struct ColourPair {
  int fg;
  int bg;
};

// The colours a colour code's character picks: light grey on black outside the table.
ColourPair ColorCodeTable(char code);

}  // namespace dozey
