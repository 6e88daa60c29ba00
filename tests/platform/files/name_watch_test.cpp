/*
 * Checks a watch that tells a waiting program when one particular file has gone from its name. A
 * test makes the file, calls Follow on it, changes the directory and then looks at the watch in
 * two ways: whether its descriptor is readable, which is what wakes a poll, and whether Went
 * reports the loss. Went uses the report up, so the descriptor has to be looked at first.
 */
#include "platform/files/name_watch.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "support/platform_test_kit.h"

namespace {

void Make(const std::string& path) { std::ofstream(path, std::ios::binary) << "K\r\n"; }

// A timeout of 0 makes poll answer at once, so this tells whether a wait would wake now.
bool Readable(int fd) {
  pollfd ready{fd, POLLIN, 0};
  return poll(&ready, 1, 0) == 1;
}

// What happens to the followed lock file, or beside it, and whether the wait must look again.
TEST(NameWatch, WakesWhenTheFollowedFileGoesAndForNothingElse) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> change;
    bool went;
  };
  const Case cases[] = {
      {"removed", [](const TempDir& d) { std::remove((d / "DOZEY.DTX").c_str()); }, true},
      {"renamed away",
       [](const TempDir& d) { std::rename((d / "DOZEY.DTX").c_str(), (d / "OLD").c_str()); },
       true},
      {"replaced by a file renamed over it",
       [](const TempDir& d) {
         // The name exists before and after this rename, yet the followed file is gone, so
         // checking that the name exists would miss it.
         Make(d / "NEW");
         std::rename((d / "NEW").c_str(), (d / "DOZEY.DTX").c_str());
       },
       true},
      {"another lock removed beside it",
       [](const TempDir& d) { std::remove((d / "MAIL1.DAX").c_str()); }, false},
      {"another file made and removed beside it",
       [](const TempDir& d) {
         Make(d / "DOZEYTMP.1.here");
         std::remove((d / "DOZEYTMP.1.here").c_str());
       },
       false},
      {"written to", [](const TempDir& d) { std::ofstream(d / "DOZEY.DTX", std::ios::app) << "x"; },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Make(dir / "DOZEY.DTX");
    Make(dir / "MAIL1.DAX");
    dozey::NameWatch watch(dir / "DOZEY.DTX");
    ASSERT_GE(watch.fd(), 0) << "a local disk is watched";
    ASSERT_TRUE(watch.Follow(dir / "DOZEY.DTX"));
    c.change(dir);
    // In the false cases the descriptor itself must stay quiet, so changes to neighbouring files
    // or to the contents do not wake a waiter for nothing.
    EXPECT_EQ(Readable(watch.fd()), c.went);
    EXPECT_EQ(watch.Went(), c.went);
    EXPECT_FALSE(watch.Went()) << "taken once";
  }
}

TEST(NameWatch, FollowsTheNextHolderAndNotTheOneBefore) {
  TempDir dir;
  Make(dir / "DOZEY.DTX");
  dozey::NameWatch watch(dir / "DOZEY.DTX");
  ASSERT_TRUE(watch.Follow(dir / "DOZEY.DTX"));
  std::remove((dir / "DOZEY.DTX").c_str());
  EXPECT_TRUE(watch.Went());
  // Follow returns false when the name is already free, which tells the caller that there is
  // nothing to wait for.
  EXPECT_FALSE(watch.Follow(dir / "DOZEY.DTX")) << "nothing there to follow";

  Make(dir / "DOZEY.DTX");
  ASSERT_TRUE(watch.Follow(dir / "DOZEY.DTX"));
  // The new file has the old one's name. A removal left over from the first file would show up
  // here as a false report for the second.
  EXPECT_FALSE(watch.Went()) << "the file before went long ago";
  std::remove((dir / "DOZEY.DTX").c_str());
  EXPECT_TRUE(watch.Went());
}

}  // namespace
