#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/file_errors.h"
#include "platform/files.h"
#include "platform/temporary_file.h"

namespace dozey {

namespace {

constexpr int kAttempts = 3;

bool NameTaken(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

}  // namespace

std::optional<FileVersion> CreateExclusive(const std::string& path, std::string_view bytes) {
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
