#include "hostfiles/day_stamp_file.h"

#include <string>

#include "door/door.h"
#include "platform/files/files.h"

namespace dozey {

namespace {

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

}  // namespace

std::int32_t ReadDayStamp(Door& door) {
  const long record = PlayerRecord(door);
  const std::string path = DayStampPath(door);
  FileLock lock(door.term, path);
  const std::int32_t day_number = ReadRecord32(path, record);
  lock.Unlock();
  return day_number;
}

DayStampHold::DayStampHold(Door& door)
    : record_(PlayerRecord(door)),
      path_(DayStampPath(door)),
      lock_(door.term, path_),
      file_(path_),
      stored_(file_.Read(record_)) {
  // Past the end this writes the zero the record reads as: the file grows to hold it, which
  // is where a size limit or a full disk shows.
  try {
    file_.Write(record_, stored_);
  } catch (...) {
    file_.PutBack();
    throw;
  }
}

DayStampHold::~DayStampHold() {
  if (!stamped_) file_.PutBack();
}

void DayStampHold::Stamp(std::int32_t day_number) {
  file_.Write(record_, day_number);
  // A stamp lost to a power cut would let the player dream, and be credited, twice.
  file_.SyncAndClose();
  stamped_ = true;
  lock_.Unlock();
}

}  // namespace dozey
