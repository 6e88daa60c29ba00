#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "hostfiles/lock_file.h"
#include "hostfiles/lock_test_terminal.h"
#include "platform/process/clock.h"
#include "platform/files/files.h"
#include "support/child_process.h"

namespace {

constexpr int kNodes = 16;
constexpr int kLinesPerNode = 50;

// What one node of the board has: the real clock, no port and no screen of its own.
struct Node {
  std::unique_ptr<dozey::Clock> clock = dozey::MakeSystemClock();
  FakeLinkOpener links;
  dozey::Terminal term{*clock, links};
  Node() { term.LocalMode = true; }
};

std::string LineText(int node, int line) {
  return "node " + std::to_string(node) + " line " + std::to_string(line) +
         " of the mail this node sends\r\n";
}

// A line goes in two pieces and a counter is read and written back, so any second writer
// inside the lock shows as a torn line or a lost count.
void AppendLines(const std::string& mail, const std::string& counter, int node) {
  Node here;
  for (int line = 0; line < kLinesPerNode; ++line) {
    dozey::FileLock lock(here.term, mail);
    const std::string text = LineText(node, line);
    dozey::AppendToFile(mail, text.substr(0, 12));
    dozey::AppendToFile(mail, text.substr(12));
    dozey::WriteRecord32(counter, 1, dozey::ReadRecord32(counter, 1) + 1);
    lock.Unlock();
  }
}

TEST(LockAcrossProcesses, SixteenNodesAppendingLoseAndTearNoLine) {
  LockTestTerminal t;
  const std::string mail = t.Path("MAIL3.DAT");
  const std::string counter = t.Path("COUNT.DAT");
  pid_t nodes[kNodes];
  for (int node = 0; node < kNodes; ++node) {
    nodes[node] = Spawn([&] { AppendLines(mail, counter, node); });
    ASSERT_GT(nodes[node], 0);
  }
  for (pid_t pid : nodes) {
    const int status = WaitFor(pid, 90);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }

  std::set<std::string> expected;
  for (int node = 0; node < kNodes; ++node) {
    for (int line = 0; line < kLinesPerNode; ++line) expected.insert(LineText(node, line));
  }
  const std::string written = Contents(mail);
  std::multiset<std::string> lines;
  for (std::size_t start = 0; start < written.size();) {
    const std::size_t end = written.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "a torn last line";
    lines.insert(written.substr(start, end + 2 - start));
    start = end + 2;
  }
  EXPECT_EQ(lines.size(), expected.size());
  EXPECT_TRUE(std::equal(lines.begin(), lines.end(), expected.begin(), expected.end()));
  EXPECT_EQ(dozey::ReadRecord32(counter, 1), kNodes * kLinesPerNode);
  EXPECT_FALSE(Exists(t.Path("MAIL3.DAX")));
}

TEST(LockAcrossProcesses, KilledHolderLeavesItsLockForTheNextNodeToTakeOver) {
  LockTestTerminal t;
  const std::string guarded = t.Path("DOZEY.DTE");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = Spawn([&] {
    Node here;
    dozey::FileLock lock(here.term, guarded);
    if (write(ready[1], "L", 1) != 1) return;
    pause();
  });
  ASSERT_GT(holder, 0);
  close(ready[1]);
  pollfd locked{ready[0], POLLIN, 0};
  ASSERT_EQ(poll(&locked, 1, 10000), 1) << "the holder never took the lock";
  close(ready[0]);
  kill(holder, SIGKILL);
  const int status = WaitFor(holder, 10);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  EXPECT_EQ(Contents(t.Path("DOZEY.DTX")), "K\r\n") << "a killed holder leaves its lock";

  dozey::FileLock lock(t.term, guarded);
  t.term.Flush();
  const std::string shown = t.Output();
  const std::size_t denied = shown.find("Denied.... inform your sysop !");
  EXPECT_NE(denied, std::string::npos);
  EXPECT_NE(shown.find("Locking regardless...carry on ", denied), std::string::npos);
  EXPECT_EQ(Contents(t.Path("DOZEY.DTX")), "K\r\n");
  lock.Unlock();
  EXPECT_FALSE(Exists(t.Path("DOZEY.DTX")));
}

double MonotonicNow() {
  timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// A node waits on a lock another node holds; the holder lets go at a different moment of the
// waiter's one-second tests each time. On this machine's own disk the waiter takes the lock as
// its name goes, never at its next test: half a second later would be half a test.
TEST(LockAcrossProcesses, AFreedLockIsTakenAtOnceNotAtTheNextTest) {
  LockTestTerminal t;
  const std::string guarded = t.Path("DOZEY.DTE");
  for (const double held_for : {1.3, 1.55, 1.8, 2.05}) {
    SCOPED_TRACE("let go after " + std::to_string(held_for) + " s");
    LockHolder other_node(guarded);
    int taken[2];
    ASSERT_EQ(pipe(taken), 0);
    const pid_t waiter = Spawn([&] {
      Node here;
      dozey::FileLock lock(here.term, guarded);
      const double at = MonotonicNow();
      if (write(taken[1], &at, sizeof at) != sizeof at) return;
      lock.Unlock();
    });
    ASSERT_GT(waiter, 0);
    close(taken[1]);
    usleep(static_cast<useconds_t>(held_for * 1e6));
    const double let_go = MonotonicNow();
    other_node.Release();
    double taken_at = 0;
    ASSERT_EQ(read(taken[0], &taken_at, sizeof taken_at), static_cast<ssize_t>(sizeof taken_at));
    close(taken[0]);
    const int status = WaitFor(waiter, 10);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_LT(taken_at - let_go, 0.5);
  }
  EXPECT_FALSE(Exists(t.Path("DOZEY.DTX")));
}

}  // namespace
