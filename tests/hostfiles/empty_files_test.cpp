/*
 * Checks, on files under the test door's path, that looking for data leaves the disk as it was,
 * that removal takes away a file of no bytes but keeps one with a single byte, and that a name no
 * file can have raises an error from both calls.
 */
#include "hostfiles/empty_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files/file_errors.h"
#include "support/test_door.h"

namespace fs = std::filesystem;

namespace {

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(EmptyFiles, OnlyAFileWithBytesCountsAndAnEmptyOneGoes) {
  TestDoor t;
  const std::string missing = t.Path("INFO.1");
  dozey::RemoveIfEmpty(missing);
  EXPECT_FALSE(dozey::HoldsData(missing));
  EXPECT_FALSE(fs::exists(missing)) << "no file is left behind";

  const std::string empty = t.Path("EMPTY.DAT");
  Write(empty, "");
  EXPECT_FALSE(dozey::HoldsData(empty));
  EXPECT_TRUE(fs::exists(empty)) << "a look removes nothing";
  dozey::RemoveIfEmpty(empty);
  EXPECT_FALSE(fs::exists(empty));

  const std::string one = t.Path("ONE.DAT");
  Write(one, "K");
  dozey::RemoveIfEmpty(one);
  EXPECT_TRUE(dozey::HoldsData(one));
  EXPECT_EQ(fs::file_size(one), 1u);
}

TEST(EmptyFiles, ANameThatCannotBeAFileIsAnError) {
  TestDoor t;
  // These are an empty name, the directory itself and a file in a directory that does not exist.
  for (const std::string& name : {std::string(), t.Path(""), t.Path("NOWHERE/INFO.1")}) {
    EXPECT_THROW(dozey::HoldsData(name), dozey::FileError) << "'" << name << "'";
    EXPECT_THROW(dozey::RemoveIfEmpty(name), dozey::FileError) << "'" << name << "'";
  }
}

}  // namespace
