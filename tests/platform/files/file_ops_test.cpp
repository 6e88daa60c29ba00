/*
 * Runs the dozey file calls against real files: looking at a file, removing it, appending, reading
 * all or the start of it, cutting it back and creating it exclusively. Each test works in a
 * TempDir of its own, so no files pass from one test to the next. Outcomes a caller is meant to
 * handle come back as values, such as FileState::Missing or a false result, while other failures
 * must arrive as a FileError. Most tests read the file back afterwards, since what is left on disk
 * matters as much as the answer.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/files/exclusive_create.h"
#include "platform/files/file_errors.h"
#include "platform/files/file_ops.h"
#include "support/platform_test_kit.h"
#include "support/child_process.h"

namespace {

using dozey::FileError;
using dozey::FileState;

// The stream is a temporary, closed at the end of the statement, so the bytes can be seen by the
// very next line. A file already there is truncated.
void Put(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(StatFile, TellsMissingEmptyAndData) {
  TempDir dir;
  EXPECT_EQ(dozey::StatFile(dir / "GONE"), FileState::Missing);
  // The look itself must not make the file, as an open that creates would.
  EXPECT_FALSE(std::filesystem::exists(dir / "GONE"));
  Put(dir / "EMPTY", "");
  EXPECT_EQ(dozey::StatFile(dir / "EMPTY"), FileState::Empty);
  Put(dir / "ONE", "1");
  EXPECT_EQ(dozey::StatFile(dir / "ONE"), FileState::HasData);
}

TEST(StatFile, NamesThatCannotBeAFileThrow) {
  TempDir dir;
  std::filesystem::create_directory(dir / "SUB");
  Put(dir / "FILE", "x");
  EXPECT_THROW(dozey::StatFile(""), FileError);
  EXPECT_THROW(dozey::StatFile(dir / "SUB"), FileError);
  // A missing directory is not a missing file: Missing is the answer only where the directory is
  // there. In the next line a plain file stands where the directory should be.
  EXPECT_THROW(dozey::StatFile(dir / "NODIR/INFO.1"), FileError);
  EXPECT_THROW(dozey::StatFile(dir / "FILE/INFO.1"), FileError);
}

TEST(StatFile, FileWithoutAccessThrows) {
  // Mode 0 does not stop root, so the look would succeed and the test would fail for no reason.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir dir;
  Put(dir / "LOCKED", "x");
  chmod((dir / "LOCKED").c_str(), 0);
  EXPECT_THROW(dozey::StatFile(dir / "LOCKED"), FileError);
}

TEST(RemoveFile, GoneIsFineOtherFailuresThrow) {
  TempDir dir;
  Put(dir / "A", "x");
  dozey::RemoveFile(dir / "A");
  EXPECT_FALSE(std::filesystem::exists(dir / "A"));
  EXPECT_NO_THROW(dozey::RemoveFile(dir / "A"));
  std::filesystem::create_directory(dir / "SUB");
  EXPECT_THROW(dozey::RemoveFile(dir / "SUB"), FileError);
}

TEST(AppendAndRead, BytesArriveExactlyInOrder) {
  TempDir dir;
  std::string all_bytes;
  // All 256 byte values, NUL, CR and LF among them, so a line-end translation or a stop at the
  // first NUL would show.
  for (int b = 0; b < 256; ++b) all_bytes += static_cast<char>(b);
  dozey::AppendToFile(dir / "MAIL1.DAT", "first\r\n");
  dozey::AppendToFile(dir / "MAIL1.DAT", all_bytes);
  EXPECT_EQ(dozey::ReadWholeFile(dir / "MAIL1.DAT"), "first\r\n" + all_bytes);
  EXPECT_THROW(dozey::ReadWholeFile(dir / "NONE"), FileError);
  EXPECT_THROW(dozey::AppendToFile(dir / "NODIR/X", "x"), FileError);
}

// A name that is a symlink to a file not there yet: the link is followed and the file it
// names is made; a link into a directory that does not exist is a file error. Either way the
// open ends (it runs in a child, so a loop that never ends fails the test instead of hanging it).
TEST(AppendAndRead, ADanglingSymlinkIsFollowedOrAFileError) {
  TempDir dir;
  std::filesystem::create_directory(dir / "elsewhere");
  ASSERT_EQ(symlink((dir / "elsewhere/news.txt").c_str(), (dir / "LOGNOW.TXT").c_str()), 0);
  ASSERT_EQ(symlink((dir / "nodir/bar.txt").c_str(), (dir / "DARKBAR.TXT").c_str()), 0);
  const pid_t child = Spawn([&] {
    dozey::AppendFile news(dir / "LOGNOW.TXT");
    news.Append("line\r\n");
    news.FlushToDisk();
    news.Close();
    try {
      // Only a FileError here lets the child's body return normally; if the append succeeds, the
      // throw below makes the child fail.
      dozey::AppendToFile(dir / "DARKBAR.TXT", "x");
    } catch (const FileError&) {
      return;
    }
    throw std::runtime_error("a link into no directory was written");
  });
  const int status = WaitFor(child, 20);
  // -1 is no wait status, so it has to be ruled out before WIFEXITED decodes the value.
  ASSERT_NE(status, -1) << "the open went round and round";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(dozey::ReadWholeFile(dir / "elsewhere/news.txt"), "line\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "LOGNOW.TXT")) << "the link stays";
}

TEST(AppendFile, CutBackLeavesTheFileAsItWas) {
  TempDir dir;
  std::ofstream(dir / "MAIL1.DAT") << "older\r\n";
  dozey::AppendFile file(dir / "MAIL1.DAT");
  EXPECT_EQ(file.Length(), 7u);
  file.Append("half a li");
  // Length() still gives 7 after the append, the length found at the opening. If it grew to 16
  // with the nine new bytes, this call would cut nothing off.
  EXPECT_TRUE(file.CutBackTo(file.Length()));
  file.Close();
  EXPECT_EQ(dozey::ReadWholeFile(dir / "MAIL1.DAT"), "older\r\n");
}

TEST(ReadFileStart, StopsAtTheLimitHoweverLongTheFile) {
  TempDir dir;
  const std::string path = dir / "INFO.1";
  Put(path, "14 lines\r\n");
  ASSERT_EQ(truncate(path.c_str(), 1LL << 32), 0);  // sparse: four gigabytes that take no disk
  // The text is 10 bytes, so the other 65526 of the 65536 are zeros read from the hole.
  EXPECT_EQ(dozey::ReadFileStart(path, 65536), "14 lines\r\n" + std::string(65526, '\0'));
  EXPECT_EQ(dozey::ReadFileStart(path, 4), "14 l");
  EXPECT_THROW(dozey::ReadFileStart(dir / "NONE", 4), FileError);
}

TEST(CreateExclusive, OnlyTheFirstMakesItWithItsContent) {
  TempDir dir;
  EXPECT_TRUE(dozey::CreateExclusive(dir / "DOZEY.DTX", "K\r\n"));
  EXPECT_FALSE(dozey::CreateExclusive(dir / "DOZEY.DTX", "other"));
  EXPECT_EQ(dozey::ReadWholeFile(dir / "DOZEY.DTX"), "K\r\n");
  // One entry in the directory means that neither the successful call nor the refused one left a
  // temporary beside the lock.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_THROW(dozey::CreateExclusive(dir / "NODIR/X", "K"), FileError);
}

}  // namespace
