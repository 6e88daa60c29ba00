#pragma once

namespace dozey {

struct ColourPair {
  int fg;
  int bg;
};

// The control-C colour code for a code character: light grey on black outside the table.
ColourPair ColorCodeTable(char code);

}  // namespace dozey
