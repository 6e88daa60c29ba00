#include <gtest/gtest.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "hostfiles/lock_file.h"
#include "hostfiles/lock_test_terminal.h"
#include "platform/files/file_ops.h"
#include "platform/files/record_file.h"
#include "platform/process/clock.h"
#include "support/child_process.h"
#include "support/fakes.h"

namespace {

constexpr int kNodes = 16;
constexpr int kLinesPerNode = 50;

// What one node of the board has: the real clock, no port and no screen of its own.
struct Node {
  std::unique_ptr<dozey::Clock> clock = dozey::MakeSystemClock();
  FakeLinkOpener links;
  dozey::Terminal term{*clock, links};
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

// The board's own clock run twenty times fast: a stale lock's whole wait passes in under two
// seconds, and a lock file's going still ends a wait at once.
class FastClock : public dozey::Clock {
 public:
  std::string DateText() override { return real_->DateText(); }
  std::string TimeText() override { return real_->TimeText(); }
  double SecondsSinceMidnight() override { return real_->SecondsSinceMidnight(); }
  double MonotonicSeconds() override { return real_->MonotonicSeconds() * kSpeed; }
  void Wait(const std::vector<dozey::Watched>& watched, double seconds) override {
    real_->Wait(watched, seconds / kSpeed);
  }

 private:
  static constexpr double kSpeed = 20;
  std::unique_ptr<dozey::Clock> real_ = dozey::MakeSystemClock();
};

// A board whose nodes all found one stale lock at once: each counts it out at the same moment
// and takes it over. One node at a time is inside the lock all the same, every node gets in,
// and the take-over is logged once.
TEST(LockAcrossProcesses, NodesTakingOneStaleLockOverAtOnceGoInOneByOne) {
  constexpr int kTakers = 8;
  LockTestTerminal t;
  const std::string guarded = t.Path("DOZEY.DTE");
  const std::string inside = t.Path("INSIDE.DAT");
  WriteBytes(t.Path("DOZEY.DTX"), "K\r\n");
  const timeval long_ago[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  ASSERT_EQ(utimes(t.Path("DOZEY.DTX").c_str(), long_ago), 0);
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  pid_t takers[kTakers];
  for (int node = 0; node < kTakers; ++node) {
    takers[node] = Spawn([&] {
      close(go[1]);
      char byte = 0;
      if (read(go[0], &byte, 1) != 0) return;
      FastClock clock;
      FakeLinkOpener links;
      dozey::Terminal term{clock, links};
      dozey::FileLock lock(term, guarded);
      dozey::AppendToFile(inside, "in " + std::to_string(node) + "\r\n");
      usleep(2000);
      dozey::AppendToFile(inside, "out " + std::to_string(node) + "\r\n");
      lock.Unlock();
    });
    ASSERT_GT(takers[node], 0);
  }
  close(go[0]);
  close(go[1]);
  for (pid_t pid : takers) {
    const int status = WaitFor(pid, 60);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }

  const std::string lines = Contents(inside);
  std::set<int> seen;
  for (std::size_t at = 0; at < lines.size();) {
    const std::size_t in_end = lines.find("\r\n", at);
    ASSERT_EQ(lines.compare(at, 3, "in "), 0) << lines;
    const std::string node = lines.substr(at + 3, in_end - at - 3);
    const std::string out = "out " + node + "\r\n";
    ASSERT_EQ(lines.compare(in_end + 2, out.size(), out), 0) << "two nodes inside at once:\n" << lines;
    seen.insert(std::stoi(node));
    at = in_end + 2 + out.size();
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kTakers)) << lines;
  EXPECT_FALSE(Exists(t.Path("DOZEY.DTX")));
  const std::string log = Contents(t.Path("DEBUG.MUL"));
  std::size_t logged = 0;
  for (std::size_t at = log.find("stale lock taken over"); at != std::string::npos;
       at = log.find("stale lock taken over", at + 1)) {
    ++logged;
  }
  EXPECT_EQ(logged, 1u) << log;
}

// A stale lock of another account with mode 0600: this node may see it but not read it, so no
// watch can follow it. The node looks on the clock instead, shows its message, and takes the
// lock over once the count is out, as with any stale lock.
TEST(LockAcrossProcesses, ALockFileThisNodeMayNotReadIsWaitedOnByTheClock) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to wait as a second account";
  LockTestTerminal t;
  ASSERT_EQ(chmod(t.dir.c_str(), 0777), 0);
  const std::string lock_path = t.Path("DOZEY.DTX");
  WriteBytes(lock_path, "K\r\n");
  ASSERT_EQ(chmod(lock_path.c_str(), 0600), 0);
  const timeval long_ago[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  ASSERT_EQ(utimes(lock_path.c_str(), long_ago), 0);
  int shown[2];
  ASSERT_EQ(pipe(shown), 0);
  const pid_t node = Spawn([&] {
    close(shown[0]);
    constexpr uid_t kNobody = 65534;
    if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0) {
      _exit(3);
    }
    FastClock clock;
    FakeClock keys;
    FakeLinkOpener links;
    dozey::Terminal term{clock, links};
    auto console = std::make_unique<FakeConsole>(keys);
    const FakeConsole& screen = *console;
    term.AttachConsole(std::move(console));
    term.AnsiEnabled = true;
    dozey::FileLock lock(term, t.Path("DOZEY.DTE"));
    term.Flush();
    if (write(shown[1], screen.output.data(), screen.output.size()) < 0) _exit(4);
    lock.Unlock();
  });
  ASSERT_GT(node, 0);
  close(shown[1]);
  const int status = WaitFor(node, 30);
  std::string output;
  char buffer[4096];
  for (ssize_t got; (got = read(shown[0], buffer, sizeof buffer)) > 0;) output.append(buffer, got);
  close(shown[0]);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  const std::size_t waiting = output.find("\x1b[20;50HWaiting for file access... ");
  EXPECT_NE(waiting, std::string::npos) << output;
  EXPECT_NE(output.find("Locking regardless...carry on ", waiting), std::string::npos) << output;
  EXPECT_FALSE(Exists(lock_path));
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
