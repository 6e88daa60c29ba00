/*
 * Checks which path HostPath picks for a name given in any case: the upper-case file if it exists,
 * then the exact spelling, then lower case, and the upper-case name again when none of them is
 * there. The tests need a file system that tells cases apart.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files/host_path.h"
#include "support/platform_test_kit.h"

namespace {

using dozey::HostPath;

void Touch(const std::string& path) { std::ofstream(path) << "x"; }

TEST(HostPath, MissingFileGetsTheUpperCaseName) {
  TempDir dir;
  EXPECT_EQ(HostPath(dir.slash(), "LogNow.TXT"), dir / "LOGNOW.TXT");
  // The directory comes as path() here and as slash() above; both must join to the same kind of
  // path.
  EXPECT_EQ(HostPath(dir.path(), "info.1"), dir / "INFO.1");
}

TEST(HostPath, ExistingFileIsFoundWhateverItsCase) {
  TempDir dir;
  Touch(dir / "lognow.txt");
  EXPECT_EQ(HostPath(dir.slash(), "LogNow.TXT"), dir / "lognow.txt");
}

// The upper case first, as a missing file is made: on a disk that ignores case every node
// then finds the file under the name it was made as.
TEST(HostPath, UpperCaseThenTheExactSpellingThenLowerCaseIsPreferred) {
  TempDir dir;
  Touch(dir / "maIL3.dat");
  EXPECT_EQ(HostPath(dir.slash(), "mAIL3.DAT"), dir / "MAIL3.DAT")
      << "another mixture of cases is not looked for";
  Touch(dir / "mail3.dat");
  EXPECT_EQ(HostPath(dir.slash(), "mAIL3.DAT"), dir / "mail3.dat");
  Touch(dir / "MAIL3.DAT");
  EXPECT_EQ(HostPath(dir.slash(), "mAIL3.DAT"), dir / "MAIL3.DAT");
  // All three spellings exist now and upper case still wins; once it is removed, the exact
  // spelling comes before lower case.
  Touch(dir / "mAIL3.DAT");
  EXPECT_EQ(HostPath(dir.slash(), "mAIL3.DAT"), dir / "MAIL3.DAT");
  std::filesystem::remove(dir / "MAIL3.DAT");
  EXPECT_EQ(HostPath(dir.slash(), "mAIL3.DAT"), dir / "mAIL3.DAT");
}

TEST(HostPath, OnlyTheWholeNameMatches) {
  TempDir dir;
  // "INFO.10" begins with "INFO.1", so a match on the beginning alone would return the wrong file.
  Touch(dir / "INFO.10");
  EXPECT_EQ(HostPath(dir.slash(), "info.1"), dir / "INFO.1");
}

TEST(HostPath, MissingDirectoryStillGivesTheUpperCaseName) {
  EXPECT_EQ(HostPath("/no/such/dir/", "news.asc"), "/no/such/dir/NEWS.ASC");
}

}  // namespace
