// An install while sixteen nodes make announcements: real processes on one news file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "door/door.h"
#include "hostfiles/lock_test_terminal.h"
#include "hostfiles/news_entries.h"
#include "platform/process/clock.h"
#include "run/startup.h"
#include "support/child_process.h"

namespace {

constexpr int kNodes = 16;
constexpr int kEntriesPerNode = 4;
const std::string kSeparator = "`.                                `2-`0=`2-`0=`2-`0=`2-";

// Runs `work` in a child once the start pipe closes, so every child begins at the same moment.
pid_t SpawnAtStart(const int start[2], const std::function<void()>& work) {
  return Spawn([=] {
    // Each child inherits the write end and must close its own copy, or its read would never see
    // the end. Nothing is written to the pipe, so read blocks until the last write end is closed
    // and then returns 0.
    close(start[1]);
    char byte;
    while (read(start[0], &byte, 1) > 0) continue;
    work();
  });
}

bool EndedWell(pid_t pid) {
  const int status = WaitFor(pid, 90);
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The texts differ by node and entry, such as "Node3 announces..." and "  entry 2 of Node3", so a
// lost, doubled or mixed entry changes the set. The separator comes last because Entries cuts
// there.
std::vector<std::string> Announcement(int node, int entry) {
  const std::string who = "Node" + std::to_string(node);
  return {who + " announces...", "  entry " + std::to_string(entry) + " of " + who,
          "  and its second line", kSeparator};
}

// A node of the board: the real clock, so a lock held elsewhere is really waited for.
void Announce(const std::string& dir, int node) {
  const auto clock = dozey::MakeSystemClock();
  FakeLinkOpener links;
  dozey::Terminal term(*clock, links);
  for (int entry = 0; entry < kEntriesPerNode; ++entry) {
    dozey::AppendNews(term, dir, dozey::NewsFile::News, Announcement(node, entry));
  }
}

void Install(const std::string& dir) {
  const auto clock = dozey::MakeSystemClock();
  // The console alone gets a fake clock, while the run itself uses the system clock and so really
  // waits for a lock. The factory below holds a reference to this clock, so it must outlive
  // RunDozey.
  FakeClock key_times;
  FakeLinkOpener links;
  ScriptedRandom random;
  dozey::Devices devices{*clock,
                         links,
                         random,
                         nullptr,
                         dir,
                         {},
                         [&] { return std::make_unique<FakeConsole>(key_times); },
                         "dozey"};
  dozey::RunDozey("INSTALL", devices);
}

// The news file cut into entries, each ending with the separator line.
std::multiset<std::vector<std::string>> Entries(const std::string& news, bool& torn) {
  std::multiset<std::vector<std::string>> entries;
  std::vector<std::string> entry;
  for (std::size_t start = 0; start < news.size();) {
    const std::size_t end = news.find("\r\n", start);
    if (end == std::string::npos) break;
    entry.push_back(news.substr(start, end - start));
    // The exchange hands over the collected lines and leaves an empty entry for the next ones. A
    // multiset ignores the order in which the nodes got the lock, yet counts a doubled entry
    // twice.
    if (entry.back() == kSeparator) entries.insert(std::exchange(entry, {}));
    start = end + 2;
  }
  // Lines left after the last separator belong to an unfinished entry.
  torn = !entry.empty();
  return entries;
}

TEST(SetUpAcrossProcesses, AnInstallBesideSixteenAnnouncingNodes) {
  LockTestTerminal t;
  WriteBytes(t.Path("3RDPARTY.DAT"), ";list\r\n/wyrm/other *\r\n`2Other\r\n");
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> children;
  for (int node = 0; node < kNodes; ++node) {
    // The child sees `node` as it stood at the fork, so the parent's later increments do not reach
    // it.
    children.push_back(SpawnAtStart(start, [&] { Announce(t.dir, node); }));
  }
  children.push_back(SpawnAtStart(start, [&] { Install(t.dir); }));
  close(start[0]);
  // This lets the children go, once each has closed its own copy. It must come before the waits
  // below, or parent and children would wait for each other.
  close(start[1]);
  for (pid_t child : children) EXPECT_TRUE(EndedWell(child));

  std::multiset<std::vector<std::string>> expected;
  for (int node = 0; node < kNodes; ++node) {
    for (int entry = 0; entry < kEntriesPerNode; ++entry) {
      expected.insert(Announcement(node, entry));
    }
  }
  // The install adds one entry of its own, which makes 16 * 4 + 1 = 65.
  expected.insert({"  `0W`2ow!", "  `9D`~o`!z`@e`#y  `$D`9o`~z`!e`@y  `#D`$o`9z`~e`!y`@!",
                   kSeparator});
  bool torn = false;
  EXPECT_TRUE(Entries(Contents(t.Path("LOGNOW.TXT")), torn) == expected)
      << "every entry whole, once, none lost";
  EXPECT_FALSE(torn);
  // The list keeps its old bytes and gains two lines at the end, the entry and the name.
  EXPECT_EQ(Contents(t.Path("3RDPARTY.DAT")),
            ";list\r\n/wyrm/other *\r\n`2Other\r\n" + t.dir +
                "dozey *\r\n`0D`2ozey, `0D`2ozey, `0D`2ozey!\r\n");
  // A lock is named like the file it guards with the last letter made X, as LOGNOW.TXX is for
  // LOGNOW.TXT.
  for (const auto& file : std::filesystem::directory_iterator(t.dir)) {
    EXPECT_NE(file.path().filename().string().back(), 'X') << "a lock left behind";
  }
}

}  // namespace
