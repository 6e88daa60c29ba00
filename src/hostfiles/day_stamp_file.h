#pragma once

#include <cstdint>
#include <string>

#include "hostfiles/lock_file.h"
#include "platform/files/record_file.h"

namespace dozey {

struct Door;

inline constexpr const char* kDayStampFileName = "DOZEY.DTE";

// The player's record (PlayerNumber + 1) of DOZEY.DTE, read under the file's lock.
std::int32_t ReadDayStamp(Door& door);

// The player's record from a look at it to the stamp, under the file's lock all along, so no
// other node stamps it in between. The file is proved to take the record (opened for writing,
// the record's own bytes written back) before anything else happens, so a stamp that cannot
// be written is found before the dream is handed over.
class DayStampHold {
 public:
  explicit DayStampHold(Door& door);
  // A run that ends before the stamp leaves the file as it was found.
  ~DayStampHold();
  DayStampHold(const DayStampHold&) = delete;
  DayStampHold& operator=(const DayStampHold&) = delete;
  std::int32_t Stored() const { return stored_; }
  // Today's stamp on the disk itself, then the lock given back.
  void Stamp(std::int32_t day_number);

 private:
  long record_;
  std::string path_;
  FileLock lock_;
  RecordFile file_;
  std::int32_t stored_;
  bool stamped_ = false;
};

}  // namespace dozey
