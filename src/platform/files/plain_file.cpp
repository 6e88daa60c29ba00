#include "platform/files/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/files/file_errors.h"
#include "platform/files/link_rule.h"

namespace dozey {

Descriptor OpenPlainFile(const std::string& path, int flags) {
  Descriptor file = OpenUnderLinkRule(path, flags | O_NONBLOCK | O_NOCTTY);
  if (!file.valid()) return file;
  struct stat status {};
  if (fstat(file.fd(), &status) != 0) ThrowFileError("cannot look at", path);
  if (S_ISDIR(status.st_mode)) ThrowFileError("cannot use", path, EISDIR);
  if (!S_ISREG(status.st_mode)) throw FileError("cannot use " + path + ": not a plain file");
  if ((flags & O_ACCMODE) != O_RDONLY) RefuseOthersSharedFile(file, path);
  // A plain file never blocks; the flag goes so its reads and writes are the usual ones.
  fcntl(file.fd(), F_SETFL, fcntl(file.fd(), F_GETFL) & ~O_NONBLOCK);
  return file;
}

}  // namespace dozey
