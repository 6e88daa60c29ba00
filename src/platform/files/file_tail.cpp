/*
 * Takes the file's size once, then fills a buffer with positioned reads up to that size, so bytes
 * appended meanwhile are left out.
 */
#include "platform/files/file_tail.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/process/descriptor.h"
#include "platform/files/file_errors.h"
#include "platform/files/plain_file.h"

namespace dozey {

std::string ReadFileEnd(const std::string& path, std::size_t limit) {
  const Descriptor file = OpenPlainFile(path, O_RDONLY);
  if (!file.valid()) {
    if (errno == ENOENT) return "";
    ThrowFileError("cannot open", path);
  }
  struct stat status {};
  if (fstat(file.fd(), &status) != 0) ThrowFileError("cannot look at", path);
  const auto size = static_cast<std::size_t>(status.st_size);
  std::string end(std::min(limit, size), '\0');
  std::size_t got = 0;
  while (got < end.size()) {
    // With a limit of 100 and a size of 250, reading starts at offset 150; after a short read of
    // 60 bytes it goes on at 210.
    const ssize_t n = pread(file.fd(), end.data() + got, end.size() - got,
                            static_cast<off_t>(size - end.size() + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowFileError("cannot read", path);
    if (n == 0) break;  // cut shorter meanwhile
    got += static_cast<std::size_t>(n);
  }
  // Drops the zero bytes left unfilled when the file ended early.
  end.resize(got);
  return end;
}

}  // namespace dozey
