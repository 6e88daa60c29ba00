#include "hostfiles/day_stamp_file.h"

#include <string>

#include "door/door.h"
#include "hostfiles/lock_file.h"
#include "platform/files/files.h"
#include "platform/files/record_file.h"
#include "platform/process/fresh_draw.h"

namespace dozey {

namespace {

// Claims of earlier runs were the day plus 2^30; every claim lies at or above this.
constexpr std::int32_t kLowestClaim = 0x20000000;
constexpr std::int32_t kClaimMark = 0x60000000;
constexpr std::uint32_t kClaimDrawBits = 0x1FFFFFFF;

std::string DayStampPath(const Door& door) {
  return HostPath(door.player.ProgramDir, kDayStampFileName);
}

// Player p owns record p + 1; records start at 1.
long PlayerRecord(const Door& door) {
  const long record = door.player.PlayerNumber + 1L;
  if (record < 1) {
    throw FileError("no record for player " + std::to_string(door.player.PlayerNumber) + " in " +
                    DayStampPath(door));
  }
  return record;
}

// The record whole on the disk itself, or the file as it was found.
void WriteOnDisk(RecordFile& file, long record, std::int32_t value) {
  try {
    file.Write(record, value);
    file.SyncAndClose();
  } catch (...) {
    file.PutBack();
    throw;
  }
}

}  // namespace

std::int32_t DayClaim(std::int32_t today, std::uint32_t draw) {
  std::int32_t claim = kClaimMark | static_cast<std::int32_t>(draw & kClaimDrawBits);
  if (((claim ^ today) & 0xFF) == 0) claim ^= 0x80;
  return claim;
}

bool IsDayClaim(std::int32_t stored) { return stored >= kLowestClaim; }

std::int32_t ReadDayStamp(Door& door) {
  const long record = PlayerRecord(door);
  const std::string path = DayStampPath(door);
  FileLock lock(door.term, path);
  const std::int32_t day_number = ReadRecord32(path, record);
  lock.Unlock();
  return day_number;
}

void WriteDayStamp(Door& door, std::int32_t day_number) {
  const long record = PlayerRecord(door);
  const std::string path = DayStampPath(door);
  FileLock lock(door.term, path);
  RecordFile file(path);
  WriteOnDisk(file, record, day_number);
  lock.Unlock();
}

DayHandOver::DayHandOver(Door& door, std::int32_t today, bool has_credits)
    : door_(door), today_(today) {
  const long record = PlayerRecord(door);
  const std::string path = DayStampPath(door);
  FileLock lock(door.term, path);
  RecordFile file(path);
  found_ = file.Read(record);
  const std::int32_t at_gate = door.player.StampAtGate;
  if (found_ != at_gate && IsDayClaim(found_)) {
    // The same player's node handing its own dream over: it stamps the day.
    file.PutBack();
  } else if (found_ != at_gate && found_ >= door.player.TodayNumber) {
    // That node has come home first and handed the day over; a record set back by an install
    // is no such stamp.
    WriteOnDisk(file, record, today);
  } else if (has_credits) {
    // Past the end this grows the file to hold the record, which is where a size limit or a
    // full disk shows.
    claim_ = DayClaim(today, FreshDraw());
    WriteOnDisk(file, record, claim_);
    claimed_ = true;
  } else {
    WriteOnDisk(file, record, today);
  }
  lock.Unlock();
}

void DayHandOver::Stamp() {
  // A stamp lost to a power cut would let the player dream, and be credited, twice.
  WriteDayStamp(door_, today_);
  claimed_ = false;
}

DayHandOver::~DayHandOver() {
  if (!claimed_) return;
  try {
    const long record = PlayerRecord(door_);
    const std::string path = DayStampPath(door_);
    FileLock lock(door_.term, path);
    RecordFile file(path);
    if (file.Read(record) == claim_) file.Write(record, found_);
    lock.Unlock();
  } catch (...) {
    // Nothing may leave a destructor; a claim left standing lets the player in again, as the
    // record it replaced would have.
  }
}

}  // namespace dozey
