#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "hostfiles/lock_file.h"
#include "hostfiles/lock_test_terminal.h"
#include "platform/files/file_errors.h"
#include "support/child_process.h"

namespace {

// A symbolic link at a lock name, as any account that may write a shared directory can plant
// one: to a file that is not there, or to a file that changes all the while. The name is
// taken, so the link holds the lock as a lock file would; it is never followed, so neither
// what it names nor its changes count. It is counted out as a stale lock and removed itself,
// and what it names stays as it was.
TEST(LockAtALink, ALinkAtALockNameIsAStaleLockNeverFollowed) {
  struct Case {
    const char* what;
    bool target_there;
    bool target_changes;
  };
  const Case cases[] = {{"a link to nothing", false, false},
                        {"a link to a file that changes", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LockTestTerminal t;
    const std::string target = t.Path("ELSEWHERE.TXT");
    if (c.target_there) WriteBytes(target, "a neighbour's file\r\n");
    ASSERT_EQ(symlink(target.c_str(), t.Path("MAIL7.DAX").c_str()), 0);
    if (c.target_changes) {
      t.clock.after_wait = [&] { WriteBytes(target, Contents(target) + "more\r\n"); };
    }
    const pid_t node = Spawn([&] {
      dozey::FileLock lock(t.term, t.Path("MAIL7.DAT"));
      if (Contents(t.Path("MAIL7.DAX")) != "K\r\n") throw dozey::FileError("not our lock");
    });
    ASSERT_GT(node, 0);
    const int status = WaitFor(node, 10);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the node never took the lock: status " << status;
    struct stat left {};
    EXPECT_NE(lstat(t.Path("MAIL7.DAX").c_str(), &left), 0) << "the link or a lock is left";
    EXPECT_EQ(Exists(target), c.target_there);
    if (c.target_there) EXPECT_EQ(Contents(target).rfind("a neighbour's file\r\n", 0), 0u);
    EXPECT_NE(Contents(t.Path("DEBUG.MUL")).find("stale lock taken over: " + t.Path("MAIL7.DAX")),
              std::string::npos);
  }
}

}  // namespace
