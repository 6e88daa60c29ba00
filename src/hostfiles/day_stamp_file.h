#pragma once

#include <cstdint>

namespace dozey {

struct Door;

inline constexpr const char* kDayStampFileName = "DOZEY.DTE";

// The player's record (PlayerNumber + 1) of DOZEY.DTE, each access under the file's lock.
std::int32_t ReadDayStamp(Door& door);
void WriteDayStamp(Door& door, std::int32_t day_number);

}  // namespace dozey
