#include "platform/files/temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/process/descriptor.h"
#include "platform/files/file_errors.h"
#include "platform/files/lock_look.h"
#include "platform/files/write_all.h"

namespace dozey {

namespace {

// The host's name as it may stand in a file name.
std::string HostTag() {
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "host";
  std::string tag;
  for (const char* c = name; *c != '\0'; ++c) {
    const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                       (*c >= '0' && *c <= '9') || *c == '-';
    tag += plain ? *c : '-';
  }
  return tag;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The process that made a temporary of this host, or 0 when the name is not one of those.
pid_t MakerOf(std::string_view name, const std::string& host) {
  if (name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix) return 0;
  name.remove_prefix(kTemporaryPrefix.size());
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos || dot == 0 || name.substr(dot + 1) != host) return 0;
  long pid = 0;
  for (const char c : name.substr(0, dot)) {
    if (c < '0' || c > '9' || pid > 99999999) return 0;
    pid = pid * 10 + (c - '0');
  }
  return static_cast<pid_t>(pid);
}

bool ProcessGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// The temporary under a name of any host that is the stale lock's other name, as the node
// that made the lock and died before it removed the temporary left it: the same size and
// time of making (a share may give each name an inode number of its own).
bool IsTheStaleLock(int dir_fd, const char* name, const std::optional<FileVersion>& stale) {
  if (!stale || std::string_view(name).substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix) {
    return false;
  }
  struct stat status {};
  if (fstatat(dir_fd, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)) {
    return false;
  }
  return VersionFrom(status).SameContentAndTime(*stale);
}

}  // namespace

void RemoveLeftoverTemporaries(const std::string& dir, const std::optional<FileVersion>& stale) {
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(dir.empty() ? "." : dir.c_str()),
                                                     closedir);
  if (!listing) return;
  const std::string host = HostTag();
  const pid_t self = getpid();
  while (const dirent* entry = readdir(listing.get())) {
    const pid_t maker = MakerOf(entry->d_name, host);
    if ((maker > 0 && maker != self && ProcessGone(maker)) ||
        IsTheStaleLock(dirfd(listing.get()), entry->d_name, stale) ||
        IsClaimOnAGoneFile(dirfd(listing.get()), entry->d_name)) {
      unlinkat(dirfd(listing.get()), entry->d_name, 0);
    }
  }
}

TemporaryFile::TemporaryFile(const std::string& path, std::string_view bytes,
                             const struct stat* keep, Flushing flushing) {
  // One process makes one temporary at a time, so a file under its own name is a leftover
  // of an earlier process that had the same number.
  const std::string name = OwnTemporaryBeside(path);
  Descriptor file;
  for (int attempt = 0; attempt < 2 && !file.valid(); ++attempt) {
    file = Descriptor(open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           0666),
                      false);
    if (!file.valid() && errno == EEXIST && attempt == 0) unlink(name.c_str());
  }
  if (!file.valid()) ThrowFileError("cannot make a temporary file beside", path);
  name_.path = name;
  if (keep != nullptr) {
    // Only the superuser may give a file away (EPERM): for anyone else it stays their own.
    if (fchown(file.fd(), keep->st_uid, keep->st_gid) != 0 && errno != EPERM &&
        !KeepsNoOwners(errno)) {
      ThrowFileError("cannot set the owner of", name);
    }
    if (fchmod(file.fd(), keep->st_mode & 07777) != 0 && !KeepsNoOwners(errno)) {
      ThrowFileError("cannot set the mode of", name);
    }
  }
  WriteAll(file, bytes, name);
  if (flushing == Flushing::ToDisk && fsync(file.fd()) != 0) ThrowFileError("cannot flush", name);
  if (close(file.Release()) != 0) ThrowFileError("cannot finish writing", name);
}

std::string OwnTemporaryBeside(const std::string& path) {
  return TemporaryName(DirectoryOf(path), getpid());
}

std::string TemporaryName(const std::string& dir, pid_t pid) {
  return dir + std::string(kTemporaryPrefix) + std::to_string(pid) + "." + HostTag();
}

TemporaryFile::RemovedName::~RemovedName() {
  if (!path.empty()) unlink(path.c_str());
}

}  // namespace dozey
