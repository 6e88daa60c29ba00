#include "hostfiles/day_stamp_file.h"

#include <string>

#include "door/door.h"
#include "hostfiles/lock_file.h"
#include "platform/files.h"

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

void WriteDayStamp(Door& door, std::int32_t day_number) {
  const long record = PlayerRecord(door);
  const std::string path = DayStampPath(door);
  FileLock lock(door.term, path);
  WriteRecord32(path, record, day_number);
  // A stamp lost to a power cut would let the player dream, and be credited, twice.
  SyncToDisk(path);
  lock.Unlock();
}

}  // namespace dozey
