#include "platform/idle_memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>

// The C++ library's own release of its reserve for exceptions thrown when memory has run out.
namespace __gnu_cxx {
void __freeres();
}

namespace dozey {

namespace {

// More than this function's frame and its system call take below the frame's address.
constexpr std::uintptr_t kStackInUse = 256;

// The stack pages below this frame are unused until the next screen: the wait's own call
// goes no deeper. Going down a page at a time ends at the stack's lowest page, as the page
// below the main thread's stack is never mapped, which madvise refuses without touching
// anything. Another thread's stack has mapped memory right below its guard page, so only
// the main thread's is given back.
[[gnu::noinline]] void GiveBackStackBelowHere() {
  if (gettid() != getpid()) return;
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

void LayOutTheHeapForLongWaits() {
  // The reserve (some 70 KiB, untouched but for its first bytes) would sit between the first
  // few objects and all the rest, so every long wait held a page on each side of it. A door
  // that has run out of memory cannot carry on anyway.
  __gnu_cxx::__freeres();
  // The time zone file is read through a buffer that is freed at once: read now, it leaves a
  // gap low in the heap that later objects fill, not one below the top that keeps a page.
  tzset();
}

void GiveBackIdleMemory() {
  malloc_trim(0);
  GiveBackStackBelowHere();
}

}  // namespace dozey
