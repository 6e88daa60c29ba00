#include "platform/files/exclusive_create.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "platform/process/descriptor.h"
#include "platform/files/file_errors.h"
#include "platform/files/temporary_file.h"
#include "platform/files/write_all.h"

namespace dozey {

namespace {

constexpr int kLinkAttempts = 2;

bool NameTaken(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// The directories of this run whose file system refused a link (FAT, exFAT): a file is made
// there in place from then on, without a temporary that a kill could leave behind.
std::vector<std::string>& DirectoriesWithoutLinks() {
  static std::vector<std::string> dirs;
  return dirs;
}

bool LinksRefusedIn(const std::string& dir) {
  const std::vector<std::string>& dirs = DirectoriesWithoutLinks();
  return std::find(dirs.begin(), dirs.end(), dir) != dirs.end();
}

// What a file system without hard links answers a link with.
bool LinkRefusal(int error) {
  return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

enum class Made { Yes, Taken, NotThisWay };

// The file made whole without a name and then linked to `path`, so that a process killed
// before the link leaves nothing behind. Not every file system can (a network share cannot,
// nor FAT, nor a system without /proc): NotThisWay, and nothing was made. Three bytes of a
// lock need no flush: a crash leaves the file whole or empty, and an empty lock is no lock.
Made CreateUnnamed(const std::string& path, std::string_view bytes, FileVersion& written) {
  const Descriptor file(open(DirectoryOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666),
                        false);
  if (!file.valid()) return Made::NotThisWay;
  WriteAll(file, bytes, path);
  struct stat status {};
  if (fstat(file.fd(), &status) != 0) ThrowFileError("cannot look at", path);
  written = VersionFrom(status);
  const std::string self = "/proc/self/fd/" + std::to_string(file.fd());
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return Made::Yes;
  }
  if (errno == EEXIST) return Made::Taken;
  return Made::NotThisWay;
}

// A named temporary linked to `path`: the form that holds on network shares. NotThisWay when
// the file system refuses links to a free name.
Made CreateByLink(const std::string& path, std::string_view bytes, FileVersion& written) {
  const TemporaryFile made(path, bytes, nullptr, Flushing::NotNeeded);
  // Looked at under the temporary's own name, which no other process touches: by the time
  // this process looks at the new name, another may have put a file of its own there.
  const std::optional<FileVersion> version = VersionOf(made.name());
  if (!version) ThrowFileError("cannot look at", made.name());
  written = *version;
  for (int attempt = 1; attempt <= kLinkAttempts; ++attempt) {
    if (link(made.name().c_str(), path.c_str()) == 0) return Made::Yes;
    const int error = errno;
    // A network share may report a failure for a link it did make: the count tells the truth.
    struct stat status {};
    if (stat(made.name().c_str(), &status) == 0 && status.st_nlink == 2) return Made::Yes;
    if (error == EEXIST) return Made::Taken;
    // A share may report a name that was taken as some other failure (sshfs says EPERM); when
    // the name is free again by the time it is looked at, the link is simply tried again.
    if (NameTaken(path)) return Made::Taken;
    if (!LinkRefusal(error)) ThrowFileError("cannot create", path, error);
  }
  return Made::NotThisWay;
}

// Made by an exclusive create, where links are refused. Until its bytes are written the file
// stands empty, which other nodes take for a lock being made while it is young (see
// lock_look.cpp); one that a longer stall let them remove and replace is no longer this
// process's, and counts as taken. That is told while the file is still open: an open file
// keeps the number a FUSE mount gave it, which the mount may give afresh once it is closed.
std::optional<FileVersion> CreateInPlace(const std::string& path, std::string_view bytes) {
  Descriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666),
                  false);
  if (!file.valid()) {
    if (errno == EEXIST) return std::nullopt;
    ThrowFileError("cannot create", path);
  }
  struct stat made {};
  std::optional<FileVersion> named;
  try {
    WriteAll(file, bytes, path);
    if (fstat(file.fd(), &made) != 0) ThrowFileError("cannot look at", path);
    named = VersionOf(path);
    if (close(file.Release()) != 0) ThrowFileError("cannot finish writing", path);
  } catch (const FileError&) {
    // Closed before it goes, so a FUSE mount does not keep it as a hidden file.
    file.Close();
    unlink(path.c_str());
    throw;
  }
  if (!named || named->device != static_cast<unsigned long long>(made.st_dev) ||
      named->inode != static_cast<unsigned long long>(made.st_ino)) {
    return std::nullopt;
  }
  // Looked at again once closed: a file system may set the time of the change as it closes.
  const std::optional<FileVersion> now = VersionOf(path);
  if (!now || now->size != static_cast<long long>(bytes.size())) return std::nullopt;
  return now;
}

}  // namespace

std::optional<MadeFile> CreateExclusive(const std::string& path, std::string_view bytes) {
  const std::string dir = DirectoryOf(path);
  if (!LinksRefusedIn(dir)) {
    for (const auto make : {CreateUnnamed, CreateByLink}) {
      FileVersion written;
      const Made made = make(path, bytes, written);
      if (made == Made::Yes) return MadeFile{written, true};
      if (made == Made::Taken) return std::nullopt;
    }
    DirectoriesWithoutLinks().push_back(dir);
  }
  const std::optional<FileVersion> made = CreateInPlace(path, bytes);
  if (!made) return std::nullopt;
  return MadeFile{*made, false};
}

}  // namespace dozey
