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

// The static C library's end of a thread's malloc state: its cache of freed blocks is emptied
// and never made again. Missing from the shared C library, where nothing is done.
extern "C" [[gnu::weak]] void __malloc_arena_thread_freeres();

namespace dozey {

namespace {

// More than this function's frame and its system call take below the frame's address.
constexpr std::uintptr_t kStackInUse = 256;

// The main thread's stack as the kernel lists it: "start-end ... 00:00 0   [stack]".
bool IsStackLine(std::string_view line) {
  return line.ends_with(" [stack]") && line.find(" 00:00 0 ") != std::string_view::npos;
}

struct Range {
  std::uintptr_t start = 0;
  std::uintptr_t end = 0;
};

Range RangeOf(std::string_view line) {
  Range range;
  const auto dash = std::from_chars(line.data(), line.data() + line.size(), range.start, 16);
  if (dash.ptr == line.data() + line.size() || *dash.ptr != '-') return {};
  std::from_chars(dash.ptr + 1, line.data() + line.size(), range.end, 16);
  return range;
}

// What a long wait gives back, as the kernel lists the process's memory.
struct Mappings {
  std::uintptr_t stack_start = 0;  // the lowest address of the main thread's stack
  Range code;                      // the program's machine code, never written
};

// Both empty where the list cannot be read.
Mappings ReadMappings(std::uintptr_t code_address) {
  Mappings found;
  const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return found;
  char chunk[2048];
  std::size_t held = 0;
  bool skipping = false;  // the rest of a line longer than the chunk, which is neither
  for (;;) {
    const ssize_t got = read(fd, chunk + held, sizeof chunk - held);
    if (got <= 0) break;
    held += static_cast<std::size_t>(got);
    std::size_t line = 0;
    for (std::size_t i = 0; i < held; ++i) {
      if (chunk[i] != '\n') continue;
      const std::string_view text(chunk + line, i - line);
      if (!skipping) {
        const Range range = RangeOf(text);
        if (IsStackLine(text)) found.stack_start = range.start;
        if (text.find(" r-xp ") != std::string_view::npos && range.start <= code_address &&
            code_address < range.end) {
          found.code = range;
        }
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
  return found;
}

// The stack pages below this frame, down to the stack's lowest, are unused until the next
// screen: the wait's own call goes no deeper.
[[gnu::noinline]] void GiveBackStackBelowHere(std::uintptr_t lowest) {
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
  // A freed block goes straight back to the heap, where it joins the free space beside it, not
  // into a cache that holds it apart on a page of its own until a block of its size is asked
  // for again; so the trim before a long wait finds whole pages to give back.
  if (__malloc_arena_thread_freeres != nullptr) __malloc_arena_thread_freeres();
  // The time zone file is read through a buffer that is freed at once: read now, it leaves a
  // gap low in the heap that later objects fill, not one below the top that keeps a page.
  tzset();
}

void GiveBackIdleMemory() {
  malloc_trim(0);
  // Only the main thread's stack is listed: a helper thread, whose stack lies elsewhere,
  // gives nothing more back.
  if (gettid() != getpid()) return;
  const Mappings mappings = ReadMappings(reinterpret_cast<std::uintptr_t>(&GiveBackIdleMemory));
  GiveBackStackBelowHere(mappings.stack_start);
  // The machine code's pages stay in the page cache, shared by every node; unmapped from
  // this one, they cost it nothing while it waits, and the few the next screen runs come
  // back at their first use, as after the kernel itself reclaimed them.
  if (mappings.code.end > mappings.code.start) {
    madvise(reinterpret_cast<void*>(mappings.code.start), mappings.code.end - mappings.code.start,
            MADV_DONTNEED);
  }
}

}  // namespace dozey
