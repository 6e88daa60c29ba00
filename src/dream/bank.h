#pragma once

namespace dozey {

struct Door;

// The old bank: one deposit, withdrawal or transfer (or none), then back to the square.
void Bank(Door& door);

}  // namespace dozey
