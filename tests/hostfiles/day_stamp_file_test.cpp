/*
 * Checks the file of day stamps, which keeps one 32-bit record per player at an offset of four
 * times the player number. The tests set the player number on a shared test door, write and read
 * through it, then compare the raw bytes or the size on disk. Several also check that the lock
 * file beside it is gone afterwards, even when the call throws.
 */
#include "hostfiles/day_stamp_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/files/files.h"
#include "support/test_door.h"

namespace {

std::string Bytes(const std::string& path) {
  // Binary mode keeps the bytes as they are on disk; a file that cannot be opened gives an empty
  // string.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DayStampFileTest : public ::testing::Test {
 protected:
  void WriteDayStamp(std::int32_t day) { dozey::WriteDayStamp(t.door, day); }

  std::string Stamps() const { return t.Path("DOZEY.DTE"); }
  std::string Lock() const { return t.Path("DOZEY.DTX"); }

  TestDoor t;
};

TEST_F(DayStampFileTest, PlayerSevenOwnsRecordEightAtOffset28LeastSignificantByteFirst) {
  ASSERT_EQ(t.door.player.PlayerNumber, 7);
  WriteDayStamp(0x01020304);
  EXPECT_EQ(Bytes(Stamps()), std::string(28, '\0') + "\x04\x03\x02\x01");
  EXPECT_EQ(dozey::ReadDayStamp(t.door), 0x01020304);

  t.door.player.PlayerNumber = 0;
  WriteDayStamp(-2);
  // Player 0 has the first record, so only the first four bytes are compared; player 7's record
  // still follows.
  EXPECT_EQ(Bytes(Stamps()).substr(0, 4), "\xfe\xff\xff\xff");
  EXPECT_FALSE(std::filesystem::exists(Lock()));
}

TEST_F(DayStampFileTest, RecordPastTheEndReadsZeroAndWritingExtendsTheFile) {
  // The 500 records fill 2000 bytes, while player 700 needs record 701, which ends at byte 2804.
  // The gap between must read as zero.
  for (long record = 1; record <= 500; ++record) dozey::WriteRecord32(Stamps(), record, 34700);
  t.door.player.PlayerNumber = 700;
  EXPECT_EQ(dozey::ReadDayStamp(t.door), 0);
  WriteDayStamp(46378);
  EXPECT_EQ(std::filesystem::file_size(Stamps()), 701u * 4);
  EXPECT_EQ(dozey::ReadDayStamp(t.door), 46378);
  EXPECT_EQ(dozey::ReadRecord32(Stamps(), 500), 34700);
  EXPECT_EQ(dozey::ReadRecord32(Stamps(), 501), 0);
}

TEST_F(DayStampFileTest, MissingFileIsCreated) {
  EXPECT_EQ(dozey::ReadDayStamp(t.door), 0);
  EXPECT_TRUE(std::filesystem::exists(Stamps()));
  std::filesystem::remove(Stamps());
  WriteDayStamp(46378);
  EXPECT_EQ(std::filesystem::file_size(Stamps()), 32u);
}

TEST_F(DayStampFileTest, NegativePlayerNumberIsAFileError) {
  WriteDayStamp(46378);
  t.door.player.PlayerNumber = -1;
  EXPECT_THROW(dozey::ReadDayStamp(t.door), dozey::FileError);
  EXPECT_THROW(WriteDayStamp(1), dozey::FileError);
  // 46378 is 0xB52A. The length 4 is needed because the literal holds zero bytes, at which the
  // string would otherwise end.
  EXPECT_EQ(Bytes(Stamps()), std::string(28, '\0') + std::string("\x2a\xb5\x00\x00", 4));
  EXPECT_FALSE(std::filesystem::exists(Lock()));
}

TEST_F(DayStampFileTest, WaitsOnAnotherNodesLock) {
  // The temporary stream closes at the end of this statement, so the lock is on disk before the
  // read starts.
  std::ofstream(Lock(), std::ios::binary) << "K\r\n";
  EXPECT_EQ(dozey::ReadDayStamp(t.door), 0);
  EXPECT_GT(t.clock.waited, 30.0) << "the stale lock is taken over after the thirty tests";
  EXPECT_FALSE(std::filesystem::exists(Lock()));
}

}  // namespace
