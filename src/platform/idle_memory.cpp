#include "platform/idle_memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace dozey {

namespace {

// More than this function's frame and its system call take below the frame's address.
constexpr std::uintptr_t kStackInUse = 256;

// The stack pages below this frame are unused until the next screen: the wait's own call
// goes no deeper. Going down a page at a time ends at the stack's lowest page, as the page
// below it is not mapped, which madvise refuses without touching anything.
[[gnu::noinline]] void GiveBackStackBelowHere() {
  static const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  // The frame's own address, which is on the thread's stack even where locals are not.
  const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  std::uintptr_t below = (frame - kStackInUse) & ~(page - 1);
  while (below >= page) {
    below -= page;
    if (madvise(reinterpret_cast<void*>(below), page, MADV_DONTNEED) != 0) break;
  }
}

}  // namespace

void GiveBackIdleMemory() {
  malloc_trim(0);
  GiveBackStackBelowHere();
}

}  // namespace dozey
