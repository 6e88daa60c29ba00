#include "platform/files/lock_look.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <ctime>
#include <string_view>

#include "platform/files/file_errors.h"

namespace dozey {

namespace {

constexpr long long kWritingSeconds = 5;
constexpr std::string_view kClaimPrefix = "DOZEYCLM.";

std::string ClaimSuffix(const FileVersion& stale) {
  return "." + std::to_string(stale.size) + "." + std::to_string(stale.modified_seconds);
}

}  // namespace

std::optional<FileVersion> LookAtLockFile(const std::string& path) {
  if (path.empty()) throw FileError("no file name given");
  // Asked of the disk itself, past what the kernel remembers of the name: on a FUSE disk
  // that ignores case, a lock removed under another spelling still shows for a second under
  // this one, and on a share another machine's removal shows only once the cache is old.
  struct statx status {};
  if (statx(AT_FDCWD, path.c_str(), AT_STATX_FORCE_SYNC | AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS,
            &status) != 0) {
    if (errno == ENOENT) return std::nullopt;
    ThrowFileError("cannot look at", path);
  }
  if (S_ISDIR(status.stx_mode)) ThrowFileError("cannot use", path, EISDIR);
  if (!S_ISREG(status.stx_mode) && !S_ISLNK(status.stx_mode)) {
    throw FileError("cannot use " + path + ": not a plain file");
  }
  return FileVersion{makedev(status.stx_dev_major, status.stx_dev_minor), status.stx_ino,
                     static_cast<long long>(status.stx_size), status.stx_mtime.tv_sec,
                     static_cast<long>(status.stx_mtime.tv_nsec)};
}

bool MayStillBeWritten(const FileVersion& empty_lock) {
  return !MadeLongerAgoThan(empty_lock, kWritingSeconds - 1);
}

bool MadeLongerAgoThan(const FileVersion& lock, long long seconds) {
  timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  const long long age = static_cast<long long>(now.tv_sec) - lock.modified_seconds;
  return age > seconds || age < -seconds;
}

std::string ClaimPath(const std::string& path, const FileVersion& stale) {
  const std::size_t name = path.rfind('/') + 1;
  return path.substr(0, name) + std::string(kClaimPrefix) + path.substr(name) + ClaimSuffix(stale);
}

bool IsClaimOnAGoneFile(int dir_fd, const std::string& name) {
  if (name.compare(0, kClaimPrefix.size(), kClaimPrefix) != 0) return false;
  const std::size_t seconds = name.rfind('.');
  const std::size_t size = name.rfind('.', seconds - 1);
  if (size == std::string::npos || size < kClaimPrefix.size()) return false;
  const std::string target = name.substr(kClaimPrefix.size(), size - kClaimPrefix.size());
  struct stat status {};
  if (fstatat(dir_fd, target.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  return name.substr(size) != ClaimSuffix(VersionFrom(status));
}

}  // namespace dozey
