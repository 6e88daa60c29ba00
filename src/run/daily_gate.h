#pragma once

namespace dozey {

struct Door;

// Lets the player into the dream once a calendar day. On a new day the entry dream ends the
// run with the return to the host; after the refusal screen the run goes on at start-up.
void DailyVisitGate(Door& door);

}  // namespace dozey
