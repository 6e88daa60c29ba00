#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/process/clock.h"

namespace {

constexpr std::size_t kBlock = 64 * 1024;

std::uintptr_t PageSize() { return static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)); }

// How many of the whole pages within [from, from + size) are in memory.
int ResidentPages(const void* from, std::size_t size) {
  const std::uintptr_t page = PageSize();
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(from) + page - 1) & ~(page - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(from) + size) & ~(page - 1);
  int resident = 0;
  for (std::uintptr_t at = first; at < end; at += page) {
    unsigned char in_memory = 0;
    if (mincore(reinterpret_cast<void*>(at), page, &in_memory) == 0 && (in_memory & 1)) ++resident;
  }
  return resident;
}

void Touch(void* block) {
  volatile char* bytes = static_cast<char*>(block);
  for (std::size_t i = 0; i < kBlock; i += 512) bytes[i] = 1;
}

// A freed block amid the heap, every page of it still in memory as the last screen left it.
class FreedHeapBlock {
 public:
  FreedHeapBlock() : after_(malloc(kBlock)) {
    void* block = malloc(kBlock);
    Touch(block);
    Touch(after_);  // keeps the freed block off the heap's top
    block_ = reinterpret_cast<std::uintptr_t>(block);
    free(block);
  }
  ~FreedHeapBlock() { free(after_); }
  FreedHeapBlock(const FreedHeapBlock&) = delete;
  FreedHeapBlock& operator=(const FreedHeapBlock&) = delete;

  // Past its first page, which the allocator may hand out again at any time.
  int ResidentPages() const {
    return ::ResidentPages(reinterpret_cast<const void*>(block_ + PageSize()),
                           kBlock - PageSize());
  }

 private:
  std::uintptr_t block_ = 0;  // where the freed block was: only looked at, never used
  void* after_;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = false;
#else
constexpr bool kOwnAllocator = true;
#endif

TEST(IdleMemory, AWaitThatEndsAtOnceKeepsThePagesTheLastScreenUsed) {
  auto clock = dozey::MakeSystemClock();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "k", 1), 1);
  const FreedHeapBlock freed;
  const int before = freed.ResidentPages();
  ASSERT_GT(before, 0);
  clock->Wait({{fds[0], dozey::Watch::Input}}, 600);
  EXPECT_EQ(freed.ResidentPages(), before);
  close(fds[0]);
  close(fds[1]);
}

// Touches a deep stretch of the stack, as start-up and a screen do, and says where it was.
[[gnu::noinline]] std::uintptr_t TouchDeepStack() {
  volatile char stretch[kBlock];
  for (std::size_t i = 0; i < kBlock; i += 512) stretch[i] = 1;
  return reinterpret_cast<std::uintptr_t>(&stretch[0]);
}

TEST(IdleMemory, AWaitPastASecondGivesBackTheHeapsFreePagesAndTheStackBelowIt) {
  if (!kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator and stacks are its own";
  auto clock = dozey::MakeSystemClock();
  // Its top pages may hold the frames of the wait itself.
  const auto* deep = reinterpret_cast<const void*>(TouchDeepStack());
  const std::size_t below_the_wait = kBlock - 2 * PageSize();
  ASSERT_GT(ResidentPages(deep, below_the_wait), 0);
  const FreedHeapBlock freed;
  ASSERT_GT(freed.ResidentPages(), 0);
  clock->Wait({}, 1.5);
  EXPECT_EQ(freed.ResidentPages(), 0);
  EXPECT_EQ(ResidentPages(deep, below_the_wait), 0);
}

// The mapping that holds an address, as /proc/self/smaps shows it: where it lies and how
// much of it is in memory.
struct Mapping {
  std::uintptr_t start = 0;
  std::uintptr_t end = 0;
  long resident_kib = -1;
};

Mapping MappingOf(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  Mapping mapping;
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " ", &start, &end) == 2) {
      inside = start <= at && at < end;
      if (inside) mapping = {start, end, -1};
    } else if (inside && line.rfind("Rss:", 0) == 0) {
      mapping.resident_kib = std::stol(line.substr(4));
      return mapping;
    }
  }
  return {};
}

// Reads a byte of every page, so the whole mapping is in memory.
void MapEveryPage(const Mapping& mapping) {
  const auto* bytes = reinterpret_cast<const volatile char*>(mapping.start);
  for (std::uintptr_t at = 0; at < mapping.end - mapping.start; at += PageSize()) bytes[at];
}

// The machine code stays in the page cache, shared by every node, so a node that waits long
// needs none of it mapped; what the next screen runs comes back at its first use.
TEST(IdleMemory, AWaitPastASecondUnmapsTheProgramsCodeWhichComesBackWhenItRuns) {
  auto clock = dozey::MakeSystemClock();
  const void* code = reinterpret_cast<const void*>(&MappingOf);
  // All of it, as a node has it that has run every screen: how much is mapped otherwise
  // hangs on what ran since another test's long wait last gave it back.
  const Mapping whole = MappingOf(code);
  ASSERT_GT(whole.end, whole.start);
  MapEveryPage(whole);
  const long before = MappingOf(code).resident_kib;
  ASSERT_GT(before, static_cast<long>((whole.end - whole.start) / 1024) * 3 / 4);
  clock->Wait({}, 1.5);
  const long after = MappingOf(code).resident_kib;
  EXPECT_LT(after, before / 4);
  EXPECT_GT(after, 0) << "the code that ran since is mapped again";
}

// A helper thread's stack lies just above memory mapped after it, which must stay as it is.
TEST(IdleMemory, ALongWaitOnAnotherThreadLeavesTheMemoryBelowItsStack) {
  if (!kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator and stacks are its own";
  std::promise<void> mapped;
  std::thread waiter([ready = mapped.get_future()]() mutable {
    ready.wait();
    dozey::MakeSystemClock()->Wait({}, 1.5);
  });
  std::vector<char*> blocks;
  for (int i = 0; i < 8; ++i) {
    void* block = mmap(nullptr, kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    blocks.push_back(static_cast<char*>(block));
    std::fill(blocks.back(), blocks.back() + kBlock, 'x');
  }
  mapped.set_value();
  waiter.join();
  for (char* block : blocks) {
    EXPECT_EQ(std::count(block, block + kBlock, 'x'), static_cast<long>(kBlock));
    munmap(block, kBlock);
  }
}

}  // namespace
