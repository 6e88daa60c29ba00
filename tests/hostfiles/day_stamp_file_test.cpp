#include "hostfiles/day_stamp_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "hostfiles/disk_host_files.h"
#include "platform/files/file_errors.h"
#include "platform/files/record_file.h"
#include "support/test_door.h"
#include "terminal/terminal_test_kit.h"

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
  const ScratchDirectory cwd;  // where the take-over is logged
  std::ofstream(Lock(), std::ios::binary) << "K\r\n";
  EXPECT_EQ(dozey::ReadDayStamp(t.door), 0);
  EXPECT_GT(t.clock.waited, 30.0) << "the stale lock is taken over after the thirty tests";
  EXPECT_FALSE(std::filesystem::exists(Lock()));
  EXPECT_NE(cwd.Read("DEBUG.MUL").find("stale lock taken over: " + Lock()), std::string::npos);
}

// What a claim of an earlier run holds: the day plus 2^30.
std::int32_t OldFormClaim(std::int32_t day) { return 0x40000000 + day; }

// A node of the player died at the way home with its claim in the record; the player then
// comes in on two nodes, whose gates both see that claim, and both go home at once. The first
// claims the record for itself, so the second finds another node's claim and leaves the day
// to it: one credit.
TEST_F(DayStampFileTest, TwoNodesAfterADeadNodesClaimCreditOnce) {
  constexpr std::int32_t kToday = 46378;
  for (const std::int32_t dead : {OldFormClaim(kToday), dozey::DayClaim(kToday, 12345)}) {
    SCOPED_TRACE(dead);
    dozey::WriteRecord32(Stamps(), 8, dead);
    t.door.player.StampAtGate = dead;
    t.door.player.TodayNumber = kToday;
    {
      dozey::DiskHostFiles files(t.door.term);
      dozey::DayHandOver first(files, dozey::DayRecordOf(t.door), kToday, true);
      dozey::DayHandOver second(files, dozey::DayRecordOf(t.door), kToday, true);
      EXPECT_TRUE(first.CreditsHere());
      EXPECT_FALSE(second.CreditsHere()) << "both nodes credit the day";
      first.Stamp();
    }
    EXPECT_EQ(dozey::ReadRecord32(Stamps(), 8), kToday);
  }
}

// A power cut that keeps only the first one, two or three bytes of a claim written over an
// older record never leaves today's number there, where the gate would refuse the day with
// nothing credited; and a claim, new or of an earlier run, is never today's stamp.
TEST(DayClaim, NoPartOfAClaimOverAnOlderRecordReadsAsToday) {
  const std::int32_t todays[] = {46378, 46336, 65535, 65536 + 7, 34701};
  const std::uint32_t draws[] = {0, 1, 46378, 0x2A, 0xFFFFFFFF, 0x12345678, 0x1FFFFF00};
  for (const std::int32_t today : todays) {
    const std::int32_t olders[] = {today - 1,          today - 256, today - 65536,
                                   34700,              0,           OldFormClaim(today - 1),
                                   OldFormClaim(today), dozey::DayClaim(today, 99)};
    EXPECT_TRUE(dozey::IsDayClaim(OldFormClaim(today)));
    EXPECT_FALSE(dozey::IsDayClaim(today));
    for (const std::uint32_t draw : draws) {
      const std::int32_t claim = dozey::DayClaim(today, draw);
      EXPECT_TRUE(dozey::IsDayClaim(claim)) << claim;
      EXPECT_NE(claim, today);
      for (const std::int32_t older : olders) {
        for (int kept = 1; kept <= 3; ++kept) {
          const auto value = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
          const std::uint32_t low = (1u << (8 * kept)) - 1;
          const auto torn = static_cast<std::int32_t>((value(claim) & low) | (value(older) & ~low));
          EXPECT_NE(torn, today) << "today " << today << ", claim " << claim << " over "
                                 << older << ", " << kept << " bytes kept";
        }
      }
    }
  }
}

}  // namespace
