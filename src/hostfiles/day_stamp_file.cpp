#include "hostfiles/day_stamp_file.h"

#include <memory>
#include <string>
#include <utility>

#include "door/door.h"
#include "hostfiles/disk_host_files.h"
#include "hostfiles/host_files.h"
#include "lock/held_lock.h"
#include "platform/files/file_errors.h"
#include "platform/files/host_path.h"

namespace dozey {

namespace {

// Claims of earlier runs were the day plus 2^30; every claim lies at or above this.
constexpr std::int32_t kLowestClaim = 0x20000000;
constexpr std::int32_t kClaimMark = 0x60000000;
constexpr std::uint32_t kClaimDrawBits = 0x1FFFFFFF;

// The record whole on the disk itself, or the file as it was found.
void WriteOnDisk(OpenRecordFile& file, long record, std::int32_t value) {
  try {
    file.Write(record, value);
    file.SyncAndClose();
  } catch (...) {
    file.PutBack();
    throw;
  }
}

}  // namespace

DayRecord DayRecordOf(const Door& door) {
  DayRecord day;
  day.path = HostPath(door.player.ProgramDir, kDayStampFileName);
  // Player p owns record p + 1; records start at 1.
  day.record = door.player.PlayerNumber + 1L;
  if (day.record < 1) {
    throw FileError("no record for player " + std::to_string(door.player.PlayerNumber) + " in " +
                    day.path);
  }
  day.at_gate = door.player.StampAtGate;
  day.gate_today = door.player.TodayNumber;
  return day;
}

std::int32_t DayClaim(std::int32_t today, std::uint32_t draw) {
  std::int32_t claim = kClaimMark | static_cast<std::int32_t>(draw & kClaimDrawBits);
  if (((claim ^ today) & 0xFF) == 0) claim ^= 0x80;
  return claim;
}

bool IsDayClaim(std::int32_t stored) { return stored >= kLowestClaim; }

std::int32_t ReadDayStamp(HostFiles& files, const DayRecord& day) {
  HeldLock lock(files.Wait(), files.Locks(), day.path);
  const std::int32_t day_number = files.ReadRecord32(day.path, day.record);
  lock.Unlock();
  return day_number;
}

void WriteDayStamp(HostFiles& files, const DayRecord& day, std::int32_t day_number) {
  HeldLock lock(files.Wait(), files.Locks(), day.path);
  WriteOnDisk(*files.OpenRecords(day.path), day.record, day_number);
  lock.Unlock();
}

std::int32_t ReadDayStamp(Door& door) {
  DiskHostFiles files(door.term);
  return ReadDayStamp(files, DayRecordOf(door));
}

void WriteDayStamp(Door& door, std::int32_t day_number) {
  DiskHostFiles files(door.term);
  WriteDayStamp(files, DayRecordOf(door), day_number);
}

DayHandOver::DayHandOver(HostFiles& files, DayRecord day, std::int32_t today, bool has_credits)
    : files_(files), day_(std::move(day)), today_(today) {
  HeldLock lock(files_.Wait(), files_.Locks(), day_.path);
  const std::unique_ptr<OpenRecordFile> file = files_.OpenRecords(day_.path);
  found_ = file->Read(day_.record);
  if (found_ != day_.at_gate && IsDayClaim(found_)) {
    // The same player's node handing its own dream over: it stamps the day.
    file->PutBack();
  } else if (found_ != day_.at_gate && found_ >= day_.gate_today) {
    // That node has come home first and handed the day over; a record set back by an install
    // is no such stamp.
    WriteOnDisk(*file, day_.record, today);
  } else if (has_credits) {
    // Past the end this grows the file to hold the record, which is where a size limit or a
    // full disk shows.
    claim_ = DayClaim(today, files_.FreshDraw());
    WriteOnDisk(*file, day_.record, claim_);
    claimed_ = true;
  } else {
    WriteOnDisk(*file, day_.record, today);
  }
  lock.Unlock();
}

void DayHandOver::Stamp() {
  // A stamp lost to a power cut would let the player dream, and be credited, twice.
  WriteDayStamp(files_, day_, today_);
  claimed_ = false;
}

DayHandOver::~DayHandOver() {
  if (!claimed_) return;
  try {
    HeldLock lock(files_.Wait(), files_.Locks(), day_.path);
    const std::unique_ptr<OpenRecordFile> file = files_.OpenRecords(day_.path);
    if (file->Read(day_.record) == claim_) file->Write(day_.record, found_);
    lock.Unlock();
  } catch (...) {
    // Nothing may leave a destructor; a claim left standing lets the player in again, as the
    // record it replaced would have.
  }
}

}  // namespace dozey
