#pragma once

namespace dozey {

struct Door;

// The player's own words in WYRM's daily news, from the town square or the inn; returns to
// the caller, which redraws its menu.
void MakeAnnouncement(Door& door);

}  // namespace dozey
