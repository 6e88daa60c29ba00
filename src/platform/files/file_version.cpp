/*
 * Reduces a stat result to the few fields that tell one file from another, and compares two such
 * results with or without device and inode.
 */
#include "platform/files/file_version.h"

#include <sys/stat.h>

namespace dozey {

bool FileVersion::SameContentAndTime(const FileVersion& other) const {
  return size == other.size && modified_seconds == other.modified_seconds &&
         modified_nanoseconds == other.modified_nanoseconds;
}

FileVersion VersionFrom(const struct stat& status) {
  return FileVersion{static_cast<unsigned long long>(status.st_dev),
                     static_cast<unsigned long long>(status.st_ino),
                     static_cast<long long>(status.st_size),
                     static_cast<long long>(status.st_mtim.tv_sec), status.st_mtim.tv_nsec};
}

std::optional<FileVersion> VersionOf(const std::string& path) {
  struct stat info {};
  // stat follows a symlink, so the target is described; any failure, not only a missing file,
  // gives nothing.
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return VersionFrom(info);
}

}  // namespace dozey
