/*
 * Loops because write may take only part of the bytes: each pass drops what was taken, an
 * interrupted call is retried, and no progress counts as EIO.
 */
#include "platform/files/write_all.h"

#include <unistd.h>

#include <cerrno>

#include "platform/files/file_errors.h"

namespace dozey {

void WriteAll(const Descriptor& file, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t n = write(file.fd(), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowFileError("cannot write", path);
    if (n == 0) ThrowFileError("cannot write", path, EIO);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace dozey
