#include <gtest/gtest.h>
#include <poll.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "platform/files/lock_look.h"
#include "platform/files/name_watch.h"
#include "support/exfat_disk.h"

namespace {

void Make(const std::string& path) { std::ofstream(path, std::ios::binary) << "K\r\n"; }

bool Readable(int fd) {
  pollfd ready{fd, POLLIN, 0};
  return poll(&ready, 1, 0) == 1;
}

// On exFAT through exfat-fuse, a lock made and removed by this machine under one spelling
// while a waiting node looks at it and follows it under another, as nodes that found the
// guarded file under different spellings do: the wait wakes at once, and the look and the
// watch that follow find the name free, with no second of the kernel's memory of it between.
TEST(LockOnAnExfatDisk, GoingUnderAnotherSpellingWakesTheWaitAndShowsAtOnce) {
  struct Case {
    const char* made_as;
    const char* removed_as;
    const char* followed_as;
  };
  const Case cases[] = {
      {"DOZEY.DTX", "DOZEY.DTX", "DOZEY.DTX"},
      {"LOGNOW.TXX", "LOGNOW.TXX", "LogNow.TXX"},
      {"DarkBar.TXX", "darkbar.txx", "DARKBAR.TXX"},
  };
  const ExfatDisk disk;
  if (!disk.why_not().empty()) GTEST_SKIP() << disk.why_not();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.made_as) + " removed as " + c.removed_as + ", followed as " +
                 c.followed_as);
    Make(disk / c.made_as);
    Make(disk / "MAIL1.DAX");  // another lock beside it
    ASSERT_TRUE(dozey::LookAtLockFile(disk / c.followed_as));
    dozey::NameWatch watch(disk / c.followed_as);
    ASSERT_GE(watch.fd(), 0) << "this machine's own changes on FUSE are watched";
    ASSERT_TRUE(watch.Follow(disk / c.followed_as));

    std::remove((disk / "MAIL1.DAX").c_str());
    EXPECT_FALSE(watch.Went()) << "the other lock went";
    std::remove((disk / c.removed_as).c_str());
    EXPECT_TRUE(Readable(watch.fd()));
    EXPECT_TRUE(watch.Went());
    EXPECT_EQ(dozey::LookAtLockFile(disk / c.followed_as), std::nullopt);
    EXPECT_FALSE(watch.Follow(disk / c.followed_as)) << "nothing there to follow";
  }
}

}  // namespace
