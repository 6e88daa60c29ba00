/*
 * Checks two helpers against real files in the test door's directory. FileExists is more than a
 * question: it deletes an empty file and reports it as missing, so it must not be asked about a
 * file that is meant to stay empty.
 */
#include "terminal/utilities.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files/files.h"
#include "support/test_door.h"

namespace fs = std::filesystem;

namespace {

void Write(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // FileExists looks.
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST(FileExists, OnlyAFileWithBytesCounts) {
  TestDoor t;
  const std::string missing = t.Path("INFO.1");
  EXPECT_FALSE(dozey::FileExists(missing));
  EXPECT_FALSE(fs::exists(missing)) << "no file is left behind";

  const std::string empty = t.Path("EMPTY.DAT");
  Write(empty, "");
  EXPECT_FALSE(dozey::FileExists(empty));
  EXPECT_FALSE(fs::exists(empty)) << "an empty file is deleted";

  const std::string one = t.Path("ONE.DAT");
  Write(one, "K");
  EXPECT_TRUE(dozey::FileExists(one));
  EXPECT_EQ(fs::file_size(one), 1u);
}

TEST(FileExists, ANameThatCannotBeAFileIsAnError) {
  TestDoor t;
  EXPECT_THROW(dozey::FileExists(""), dozey::FileError);
  EXPECT_THROW(dozey::FileExists(t.Path("")), dozey::FileError) << "a directory";
  // A missing directory on the way is an error, unlike a missing file in a directory that exists,
  // which is just false.
  EXPECT_THROW(dozey::FileExists(t.Path("NOWHERE/INFO.1")), dozey::FileError);
}

TEST(FatalErrorLine, MessageDateAndTime) {
  EXPECT_EQ(dozey::FatalErrorLine("Invalid Baudrate Error!  ", "12-21-2026", "10:48:01"),
            "Invalid Baudrate Error!   Date >12-21-2026 10:48:01");
}
