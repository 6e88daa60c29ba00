/*
 * Replacing a file's content must look from outside like an edit in place: the new bytes are
 * there, while permission bits and, for the superuser, owner and group stay as they were. Each
 * test puts an old file in a temporary directory, replaces it and inspects the result with stat.
 */
#include "platform/files/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/files/file_errors.h"
#include "platform/files/file_ops.h"
#include "support/platform_test_kit.h"

namespace {

using dozey::FileError;

// The unnamed stream closes at the end of the statement, so the bytes are in the file before the
// caller goes on.
void Put(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(ReplaceFile, NewContentKeepsTheModeAndLeavesNoTemporary) {
  TempDir dir;
  Put(dir / "3RDPARTY.DAT", "old list\r\n");
  chmod((dir / "3RDPARTY.DAT").c_str(), 0640);
  dozey::ReplaceFile(dir / "3RDPARTY.DAT", "new list\r\n");
  EXPECT_EQ(dozey::ReadWholeFile(dir / "3RDPARTY.DAT"), "new list\r\n");
  struct stat status {};
  stat((dir / "3RDPARTY.DAT").c_str(), &status);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
  // One entry means that only the replaced file itself remains.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_THROW(dozey::ReplaceFile(dir / "NODIR/X", "x"), FileError);
}

TEST(ReplaceFile, TheSuperuserKeepsTheOwnerOfTheOldFile) {
  if (geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file away";
  TempDir dir;
  Put(dir / "3RDPARTY.DAT", "old list\r\n");
  ASSERT_EQ(chown((dir / "3RDPARTY.DAT").c_str(), 65534, 65534), 0);
  dozey::ReplaceFile(dir / "3RDPARTY.DAT", "new list\r\n");
  struct stat status {};
  ASSERT_EQ(stat((dir / "3RDPARTY.DAT").c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 65534u) << "WYRM's own user can still write its list";
  EXPECT_EQ(status.st_gid, 65534u);
}

}  // namespace
