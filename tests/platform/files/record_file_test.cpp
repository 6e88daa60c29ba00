/*
 * These tests pin down a file of 32-bit signed records, numbered from 1, with record n at byte
 * offset (n - 1) * 4. Each test writes or appends in a fresh temporary directory, then checks both
 * the values read back and the bytes or size on disk. Reading is lenient about absent data, which
 * counts as zero, but strict about record numbers and paths.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/file_errors.h"
#include "platform/files/file_ops.h"
#include "platform/files/record_file.h"
#include "support/platform_test_kit.h"

namespace {

using dozey::ReadRecord32;
using dozey::WriteRecord32;

TEST(RecordFile, MissingFileIsMadeEmptyAndReadsZero) {
  TempDir dir;
  EXPECT_EQ(ReadRecord32(dir / "DOZEY.DTE", 8), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "DOZEY.DTE"));
  EXPECT_EQ(std::filesystem::file_size(dir / "DOZEY.DTE"), 0u);
}

TEST(RecordFile, ValuesAreLittleEndianFromOffsetZero) {
  TempDir dir;
  const std::string path = dir / "DOZEY.DTE";
  WriteRecord32(path, 1, 34700);
  WriteRecord32(path, 2, -2);
  // 34700 is 0x878C, so its low byte 8c comes first; the length 8 is given because the text holds
  // zero bytes.
  EXPECT_EQ(dozey::ReadWholeFile(path), std::string("\x8c\x87\x00\x00\xfe\xff\xff\xff", 8));
  EXPECT_EQ(ReadRecord32(path, 1), 34700);
  EXPECT_EQ(ReadRecord32(path, 2), -2);
  EXPECT_EQ(ReadRecord32(path, 3), 0);
}

TEST(RecordFile, WritingPastTheEndExtendsWithZeros) {
  TempDir dir;
  const std::string path = dir / "DOZEY.DTE";
  WriteRecord32(path, 1, 7);
  WriteRecord32(path, 4, 0x01020304);
  // Record 4 fills bytes 12 to 15.
  EXPECT_EQ(std::filesystem::file_size(path), 16u);
  EXPECT_EQ(ReadRecord32(path, 2), 0);
  EXPECT_EQ(ReadRecord32(path, 4), 0x01020304);
  WriteRecord32(path, 2, 9);
  EXPECT_EQ(ReadRecord32(path, 1), 7);
  EXPECT_EQ(std::filesystem::file_size(path), 16u);
}

TEST(RecordFile, PartRecordAtTheEndReadsItsBytesAndZeros) {
  TempDir dir;
  const std::string path = dir / "DOZEY.DTE";
  dozey::AppendToFile(path, std::string("\x01\x00\x00\x00\x05\x01", 6));
  EXPECT_EQ(ReadRecord32(path, 2), 0x0105);
}

TEST(RecordFile, RecordNumbersBelowOneAndBadPathsThrow) {
  TempDir dir;
  EXPECT_THROW(ReadRecord32(dir / "DOZEY.DTE", 0), dozey::FileError);
  EXPECT_THROW(WriteRecord32(dir / "DOZEY.DTE", -1, 5), dozey::FileError);
  EXPECT_THROW(ReadRecord32(dir / "NODIR/DOZEY.DTE", 1), dozey::FileError);
  EXPECT_THROW(WriteRecord32(dir / "NODIR/DOZEY.DTE", 1, 5), dozey::FileError);
  // A directory cannot serve as the record file.
  EXPECT_THROW(ReadRecord32(dir.path(), 1), dozey::FileError);
}

}  // namespace
