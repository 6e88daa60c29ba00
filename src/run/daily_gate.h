#pragma once

namespace dozey {

struct Door;

// Lets the player into the dream once a calendar day. On a new day it never returns (the
// entry dream ends the program); after the refusal screen it returns to start-up.
void DailyVisitGate(Door& door);

}  // namespace dozey
