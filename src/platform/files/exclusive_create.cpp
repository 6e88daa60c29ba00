#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/process/descriptor.h"
#include "platform/files/file_errors.h"
#include "platform/files/files.h"
#include "platform/files/temporary_file.h"
#include "platform/files/write_all.h"

namespace dozey {

namespace {

constexpr int kAttempts = 3;

bool NameTaken(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

enum class Unnamed { Made, Taken, NotHere };

// The file made whole without a name and then linked to `path`, so that a process killed
// before the link leaves nothing behind. Not every file system can (a network share cannot,
// nor a system without /proc): NotHere, and nothing was made.
Unnamed CreateUnnamed(const std::string& path, std::string_view bytes, FileVersion& written) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const Descriptor file(open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666), false);
  if (!file.valid()) return Unnamed::NotHere;
  WriteAll(file, bytes, path);
  if (fsync(file.fd()) != 0) ThrowFileError("cannot flush", path);
  struct stat status {};
  if (fstat(file.fd(), &status) != 0) ThrowFileError("cannot look at", path);
  written = VersionFrom(status);
  const std::string self = "/proc/self/fd/" + std::to_string(file.fd());
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return Unnamed::Made;
  }
  if (errno == EEXIST) return Unnamed::Taken;
  return Unnamed::NotHere;
}

}  // namespace

std::optional<FileVersion> CreateExclusive(const std::string& path, std::string_view bytes) {
  FileVersion unnamed;
  switch (CreateUnnamed(path, bytes, unnamed)) {
    case Unnamed::Made:
      return unnamed;
    case Unnamed::Taken:
      return std::nullopt;
    case Unnamed::NotHere:
      break;
  }
  const TemporaryFile made(path, bytes);
  // Looked at under the temporary's own name, which no other process touches: by the time
  // this process looks at the new name, another may have put a file of its own there.
  const std::optional<FileVersion> written = VersionOf(made.name());
  if (!written) ThrowFileError("cannot look at", made.name());
  for (int attempt = 1;; ++attempt) {
    if (link(made.name().c_str(), path.c_str()) == 0) return written;
    const int error = errno;
    // A network share may report a failure for a link it did make: the count tells the truth.
    struct stat status {};
    if (stat(made.name().c_str(), &status) == 0 && status.st_nlink == 2) return written;
    if (error == EEXIST) return std::nullopt;
    // A share may report a name that was taken as some other failure (sshfs says EPERM); when
    // the name is free again by the time it is looked at, the link is simply tried again.
    if (NameTaken(path)) return std::nullopt;
    if (attempt == kAttempts) ThrowFileError("cannot create", path, error);
  }
}

}  // namespace dozey
