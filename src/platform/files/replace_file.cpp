#include "platform/files/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/process/descriptor.h"
#include "platform/files/file_errors.h"
#include "platform/files/link_rule.h"
#include "platform/files/plain_file.h"
#include "platform/files/temporary_file.h"

namespace dozey {

namespace {

// A file that is replaced keeps its mode and owner; a new one gets what the umask leaves. A
// link there is replaced, not looked through.
std::optional<struct stat> StatusToKeep(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) return status;
  return std::nullopt;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

void Replace(const std::string& path, std::string_view bytes,
             const std::optional<struct stat>& keep) {
  TemporaryFile replacement(path, bytes, keep ? &*keep : nullptr);
  if (rename(replacement.name().c_str(), path.c_str()) != 0) ThrowFileError("cannot replace", path);
  replacement.Renamed();
}

}  // namespace

void ReplaceFile(const std::string& path, std::string_view bytes) {
  Replace(path, bytes, StatusToKeep(path));
}

void RewriteFile(const std::string& path, std::string_view bytes) {
  const std::string target = FollowUnderLinkRule(path);
  // The rename needs only the directory's permission; the file's own must allow the change
  // too, and the file must be one this user may write under the shared directory's rule.
  // What it keeps is that file's, looked at through the open, whatever takes its name since.
  const Descriptor file = OpenPlainFile(target, O_WRONLY);
  if (!file.valid() && errno != ENOENT) ThrowFileError("cannot write", target);
  std::optional<struct stat> keep;
  if (file.valid()) {
    keep.emplace();
    if (fstat(file.fd(), &*keep) != 0) ThrowFileError("cannot look at", target);
  }
  Replace(target, bytes, keep);
}

bool SameDirectoryEntry(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  if (lstat(a.c_str(), &first) != 0 || lstat(b.c_str(), &second) != 0) return false;
  if (first.st_dev != second.st_dev || first.st_ino != second.st_ino) return false;
  // One file linked into two directories is two programs, each with its own WYRM.
  if (stat(DirectoryOf(a).c_str(), &first) != 0 || stat(DirectoryOf(b).c_str(), &second) != 0) {
    return false;
  }
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

void GiveToOwnerOfDirectory(const std::string& path, const std::string& dir) {
  if (geteuid() != 0) return;
  struct stat owner {};
  if (stat(dir.c_str(), &owner) != 0) ThrowFileError("cannot look at", dir);
  // Never through a link: what a link names is not a file made here.
  const Descriptor file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY |
                                               O_CLOEXEC),
                        false);
  if (!file.valid()) {
    if (errno == ELOOP) return;
    ThrowFileError("cannot open", path);
  }
  struct stat status {};
  if (fstat(file.fd(), &status) != 0) ThrowFileError("cannot look at", path);
  if (!S_ISREG(status.st_mode) || status.st_nlink != 1) return;
  if (fchown(file.fd(), owner.st_uid, owner.st_gid) != 0 && !KeepsNoOwners(errno)) {
    ThrowFileError("cannot give to the directory's owner", path);
  }
}

}  // namespace dozey
