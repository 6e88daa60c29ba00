#include "platform/files/writable_by_others.h"

#include <sys/stat.h>

namespace dozey {

bool WritableByOthers(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return false;
  return (status.st_mode & S_IWOTH) != 0 ||
         ((status.st_mode & S_IWGRP) != 0 && (status.st_mode & S_ISVTX) == 0);
}

}  // namespace dozey
