/*
 * Compares device and inode numbers, so different spellings of one directory match; a failed stat
 * gives false.
 */
#include <sys/stat.h>

#include "platform/files/files.h"

namespace dozey {

bool IsWorkingDirectory(const std::string& dir) {
  struct stat here {};
  struct stat there {};
  return stat(".", &here) == 0 && stat(dir.c_str(), &there) == 0 && here.st_dev == there.st_dev &&
         here.st_ino == there.st_ino;
}

}  // namespace dozey
