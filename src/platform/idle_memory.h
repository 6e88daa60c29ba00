#pragma once

namespace dozey {

// Gives the memory a long wait does not need back to the system: the heap's free pages and
// the stack's pages below the caller's frame, which start-up and the last screen touched.
// Whatever is needed again comes back zero-filled on first touch.
void GiveBackIdleMemory();

}  // namespace dozey
