#include "platform/process/idle_memory.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace dozey {

namespace {

// More than this function's frame and its system call take below the frame's address.
constexpr std::uintptr_t kStackInUse = 256;

// The main thread's stack as the kernel lists it: "start-end ... 00:00 0   [stack]".
bool IsStackLine(std::string_view line) {
  return line.ends_with(" [stack]") && line.find(" 00:00 0 ") != std::string_view::npos;
}

// The lowest address of the main thread's stack, or 0 where the list cannot be read.
std::uintptr_t StackStart() {
  const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::uintptr_t start = 0;
  char chunk[2048];
  std::size_t held = 0;
  bool skipping = false;  // the rest of a line longer than the chunk, which is no stack's
  for (;;) {
    const ssize_t got = read(fd, chunk + held, sizeof chunk - held);
    if (got <= 0) break;
    held += static_cast<std::size_t>(got);
    std::size_t line = 0;
    for (std::size_t i = 0; i < held; ++i) {
      if (chunk[i] != '\n') continue;
      const std::string_view text(chunk + line, i - line);
      if (!skipping && IsStackLine(text)) {
        std::from_chars(text.data(), text.data() + text.size(), start, 16);
      }
      skipping = false;
      line = i + 1;
    }
    if (line == 0 && held == sizeof chunk) {
      skipping = true;
      held = 0;
      continue;
    }
    std::memmove(chunk, chunk + line, held - line);
    held -= line;
  }
  close(fd);
  return start;
}

// The stack pages below this frame, down to the stack's lowest, are unused until the next
// screen: the wait's own call goes no deeper. Only the main thread's stack is listed, so a
// helper thread, whose stack lies elsewhere, gives nothing back.
[[gnu::noinline]] void GiveBackStackBelowHere() {
  if (gettid() != getpid()) return;
  const std::uintptr_t lowest = StackStart();
  static const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  // The frame's own address, which is on the thread's stack even where locals are not.
  const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  const std::uintptr_t below = (frame - kStackInUse) & ~(page - 1);
  if (lowest == 0 || lowest >= below) return;
  madvise(reinterpret_cast<void*>(lowest), below - lowest, MADV_DONTNEED);
}

}  // namespace

void LayOutTheHeapForLongWaits() {
  // The C++ library's reserve for exceptions thrown once memory has run out stays: without it
  // such an exception never reaches the error trap that gives the terminal and the locks back.
  // The time zone file is read through a buffer that is freed at once: read now, it leaves a
  // gap low in the heap that later objects fill, not one below the top that keeps a page.
  tzset();
}

void GiveBackIdleMemory() {
  malloc_trim(0);
  GiveBackStackBelowHere();
}

}  // namespace dozey
