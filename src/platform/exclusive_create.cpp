#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/file_errors.h"
#include "platform/files.h"
#include "platform/temporary_file.h"

namespace dozey {

std::optional<FileIdentity> CreateExclusive(const std::string& path, std::string_view bytes) {
  const TemporaryFile made(path, bytes);
  if (link(made.name().c_str(), path.c_str()) == 0) return made.identity();
  const int error = errno;
  // A network share may report a failure for a link it did make: the count tells the truth.
  struct stat status {};
  if (stat(made.name().c_str(), &status) == 0 && status.st_nlink == 2) return made.identity();
  if (error == EEXIST) return std::nullopt;
  ThrowFileError("cannot create", path, error);
}

}  // namespace dozey
