/*
 * Prints a rule and two lines of second thoughts, then waits for a key; no opponent is ever asked
 * for.
 */
#include "dream/slaughter_refusal.h"

#include "door/screen_frame.h"
#include "door/screen_kit.h"

namespace dozey {

void SlaughterRefusal(Door& door) {
  ScreenOpener(door);
  DrawTable(door, TableOrder::ColourFirst,
            {{4, 1, 10, kShortRule},
             {6, 1, 2, "You seem to be having second thoughts about this....."},
             {7, 1, kSameColour, "Perhaps 'tis better to leave well enough alone"}});
  AnyKeyPause(door, 9);
}

}  // namespace dozey
