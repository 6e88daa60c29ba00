#pragma once

namespace dozey {

struct Door;

// Turgons warrior training: the dream is not ready for it.
void TrainingCentre(Door& door);

}  // namespace dozey
