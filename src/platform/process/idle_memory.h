#pragma once

namespace dozey {

// At the very start, before anything else is allocated: lays the heap out so that what stays
// through a long wait fits in as few pages as it can.
void LayOutTheHeapForLongWaits();

// Gives the memory a long wait does not need back to the system: the heap's free pages and
// the stack's pages below the caller's frame, which start-up and the last screen touched.
// Whatever is needed again comes back zero-filled on first touch.
void GiveBackIdleMemory();

}  // namespace dozey
