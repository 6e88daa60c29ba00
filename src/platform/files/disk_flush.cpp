/*
 * Opens a file or directory only to fsync it, throwing FileError when either step fails.
 */
#include "platform/files/disk_flush.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/process/descriptor.h"
#include "platform/files/file_errors.h"
#include "platform/files/plain_file.h"

namespace dozey {

void FlushFile(const std::string& path) {
  const Descriptor file = OpenPlainFile(path, O_WRONLY);
  if (!file.valid() || fsync(file.fd()) != 0) ThrowFileError("cannot flush", path);
}

void FlushDirectory(const std::string& dir) {
  const Descriptor directory(
      open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), false);
  if (!directory.valid() || fsync(directory.fd()) != 0) {
    ThrowFileError("cannot flush the directory", dir);
  }
}

void FlushDirectoryOfFile(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  // When realpath fails, the path is used as given; free accepts the null.
  const std::string file = real != nullptr ? real : path;
  free(real);
  const std::size_t slash = file.rfind('/');
  // "/a/b" gives "/a"; "/b" needs its own case, as an empty string would flush the current
  // directory instead.
  FlushDirectory(slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash));
}

}  // namespace dozey
