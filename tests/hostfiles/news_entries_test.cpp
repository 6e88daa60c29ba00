/*
 * Checks what the append functions leave in LOGNOW.TXT and DARKBAR.TXT, and when it reaches the
 * disk. Each test writes through a door on its own directory, then reads the news file back or
 * compares the logged flushes with an expected list.
 */
#include "hostfiles/news_entries.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>

#include "platform/files/file_ops.h"
#include "platform/files/file_system_switches.h"
#include "support/child_process.h"
#include "support/test_door.h"

namespace {

const std::string kSeparator = "`.                                `2-`0=`2-`0=`2-`0=`2-";

class NewsEntriesTest : public ::testing::Test {
 protected:
  std::string News() const {
    const std::string path = t.Path("LOGNOW.TXT");
    return dozey::StatFile(path) == dozey::FileState::Missing ? "<none>"
                                                               : dozey::ReadWholeFile(path);
  }

  TestDoor t;
};

TEST_F(NewsEntriesTest, KillEntryStartsWithTwoBlanksAndEndsWithTheSeparator) {
  dozey::AppendKillEntry(t.door, "Mosquito with a bent stinger");
  EXPECT_EQ(News(), "  Ann `0W`2as `0K`2illed `0B`2y Mosquito with a bent stinger!\r\n" +
                        kSeparator + "\r\n");
  EXPECT_EQ(kSeparator.size(), 55u);
}

TEST_F(NewsEntriesTest, AnEntryTheDiskRefusesLeavesNoPartOfIt) {
  dozey::AppendToFile(t.Path("LOGNOW.TXT"), "yesterday's news\r\n");
  // The 18 bytes already there fit under the limit of 40, but the separator alone has 55, so the
  // entry cannot fit.
  const int status = RunUnderSizeLimit(40, [&] { dozey::AppendKillEntry(t.door, "Mosquito"); });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "a file error: " << status;
  EXPECT_EQ(News(), "yesterday's news\r\n");
  // LOGNOW.TXX is the lock beside LOGNOW.TXT, which the failed run must not leave behind.
  EXPECT_FALSE(std::filesystem::exists(t.Path("LOGNOW.TXX")));
}

// A power cut keeps what was flushed: each entry's bytes, and the name of a file the entry
// made, are on the disk itself before the run goes on.
TEST_F(NewsEntriesTest, EveryEntryIsOnTheDiskBeforeTheRunGoesOn) {
  const std::string dir = std::filesystem::canonical(t.Path("")).string() + "/";
  const std::string news = "flush " + dir + "LOGNOW.TXT";
  const std::string bar = "flush " + dir + "DARKBAR.TXT";
  const std::string names = "flush " + dir;
  for (const bool there : {false, true}) {
    for (const bool install : {false, true}) {
      for (const char* name : {"LOGNOW.TXT", "DARKBAR.TXT"}) {
        std::filesystem::remove(t.Path(name));
        if (there) dozey::AppendToFile(t.Path(name), "old\r\n");
      }
      // A new file's name needs a directory flush after its own: an install with both files new
      // expects news, names, bar, names.
      std::vector<std::string> expected{news};
      if (!there) expected.push_back(names);
      if (install) expected.push_back(bar);
      if (install && !there) expected.push_back(names);
      // Started after the old files are written, so their flushes are not logged.
      file_system_switches::KeptDiskLog log;
      if (install) {
        dozey::AppendInstallationEntries(t.door.term, t.Path(""));
      } else {
        dozey::AppendKillEntry(t.door, "Mosquito");
      }
      EXPECT_EQ(log.Flushes(), expected)
          << (install ? "the install's news and bar" : "the kill entry") << ", the files "
          << (there ? "there" : "new");
    }
  }
}

}  // namespace
