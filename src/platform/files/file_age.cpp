/*
 * Subtracts the file's modification time from the wall clock, in whole seconds.
 */
#include "platform/files/file_age.h"

#include <ctime>

namespace dozey {

long long SecondsSinceChanged(const FileVersion& version) {
  timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) - version.modified_seconds;
}

}  // namespace dozey
