/*
 * Asks lstat about the name itself; any failure counts as absent.
 */
#include "platform/files/name_present.h"

#include <sys/stat.h>

namespace dozey {

bool NamePresent(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

}  // namespace dozey
