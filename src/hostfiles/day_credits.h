#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostfiles/day_stamp_file.h"

namespace dozey {

class HostFiles;

// The day's gains handed home: the player's record claimed for `today` (see DayHandOver), each
// step of credit lines one locked append to `mail_file`, on the disk itself before the next
// step, and the stamp once every step is. True when this node credited the day; a node of
// the same player that came home first has handed it over, and nothing is credited here.
bool CreditTheDay(HostFiles& files, const DayRecord& day, std::int32_t today,
                  const std::vector<std::vector<std::string>>& steps,
                  const std::string& mail_file);

}  // namespace dozey
