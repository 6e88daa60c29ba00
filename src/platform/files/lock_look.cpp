/*
 * Looks at lock files and takes them away by name, never opening them. A look yields a
 * FileVersion, which the caller hands back to judge the file's age or to remove it only if it
 * still matches. MoveAside and PutBack work as a pair of renames, the path kept in MovedAside
 * leading back.
 */
#include "platform/files/lock_look.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/files/file_errors.h"
#include "platform/files/files.h"
#include "platform/files/temporary_file.h"

namespace dozey {

namespace {

constexpr long long kWritingSeconds = 5;

}  // namespace

std::optional<FileVersion> LookAtLockFile(const std::string& path) {
  if (path.empty()) throw FileError("no file name given");
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) return std::nullopt;
    ThrowFileError("cannot look at", path);
  }
  if (S_ISDIR(status.st_mode)) ThrowFileError("cannot use", path, EISDIR);
  if (!S_ISREG(status.st_mode)) throw FileError("cannot use " + path + ": not a plain file");
  return VersionFrom(status);
}

bool MayStillBeWritten(const FileVersion& empty_lock) {
  timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  const long long age = static_cast<long long>(now.tv_sec) - empty_lock.modified_seconds;
  // A stamp 4 seconds old or 4 seconds ahead still counts as young; 5 either way does not.
  return age > -kWritingSeconds && age < kWritingSeconds;
}

bool RemoveIfUnchanged(const std::string& path, const FileVersion& found) {
  const std::optional<FileVersion> now = VersionOf(path);
  if (!now || !(*now == found)) return false;
  RemoveFile(path);
  return true;
}

std::optional<MovedAside> MoveAside(const std::string& path) {
  MovedAside moved{OwnTemporaryBeside(path), {}};
  if (rename(path.c_str(), moved.path.c_str()) != 0) {
    // Of several processes renaming at once, the losers find the name gone and end here.
    if (errno == ENOENT) return std::nullopt;
    ThrowFileError("cannot move aside", path);
  }
  // Read after the rename, so the version is that of the file really taken.
  const std::optional<FileVersion> version = VersionOf(moved.path);
  if (!version) ThrowFileError("cannot look at", moved.path, ENOENT);
  moved.version = *version;
  return moved;
}

void PutBack(const MovedAside& moved, const std::string& path) {
  if (rename(moved.path.c_str(), path.c_str()) != 0) ThrowFileError("cannot put back", path);
}

}  // namespace dozey
