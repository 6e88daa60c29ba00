/*
 * Looks at, identifies, removes, appends to and reads files by path. Failures go to ThrowFileError
 * while errno still belongs to the failed call, except in IdentifyFile, which answers nothing when
 * stat fails for whatever reason. No state is kept between calls, so two calls on one path may
 * meet different files.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/descriptor.h"
#include "platform/file_errors.h"
#include "platform/files.h"
#include "platform/write_all.h"

namespace dozey {

namespace {

std::string ParentDirectory(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // "a.dat" gives ".", "/a.dat" gives "/" and "/x/a.dat" gives "/x".
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

FileState StatFile(const std::string& path) {
  if (path.empty()) throw FileError("no file name given");
  // One open answers in a single step, so a file that another node removes meanwhile is
  // simply missing; opening to read also proves that it can be read.
  const Descriptor file(open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC), false);
  if (!file.valid()) {
    if (errno != ENOENT) ThrowFileError("cannot open", path);
    // ENOENT also comes when a directory on the way is missing, so Missing is answered only once
    // the parent proves to be a directory.
    struct stat parent {};
    if (stat(ParentDirectory(path).c_str(), &parent) != 0 || !S_ISDIR(parent.st_mode)) {
      ThrowFileError("no directory for", path, ENOENT);
    }
    return FileState::Missing;
  }
  struct stat status {};
  if (fstat(file.fd(), &status) != 0) ThrowFileError("cannot look at", path);
  if (S_ISDIR(status.st_mode)) ThrowFileError("cannot use", path, EISDIR);
  // A FIFO can get this far because O_NONBLOCK keeps the open from waiting for a writer.
  if (!S_ISREG(status.st_mode)) throw FileError("cannot use " + path + ": not a plain file");
  return status.st_size > 0 ? FileState::HasData : FileState::Empty;
}

void RemoveFile(const std::string& path) {
  if (unlink(path.c_str()) != 0 && errno != ENOENT) ThrowFileError("cannot remove", path);
}

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<unsigned long long>(info.st_dev),
                      static_cast<unsigned long long>(info.st_ino)};
}

void AppendToFile(const std::string& path, std::string_view bytes) {
  Descriptor file(open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644), false);
  if (!file.valid()) ThrowFileError("cannot open for appending", path);
  WriteAll(file, bytes, path);
  // Closed by hand because some file systems report a failed write only at close.
  if (close(file.Release()) != 0) ThrowFileError("cannot finish writing", path);
}

std::string ReadWholeFile(const std::string& path) {
  return ReadFileStart(path, std::string::npos);
}

std::string ReadFileStart(const std::string& path, std::size_t limit) {
  const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC), false);
  if (!file.valid()) ThrowFileError("cannot open", path);
  std::string content;
  char chunk[8192];
  while (content.size() < limit) {
    // The request shrinks to what is left: with a limit of 10000, a full 8192 bytes leave 1808 to
    // ask for.
    const ssize_t n = read(file.fd(), chunk, std::min(sizeof chunk, limit - content.size()));
    if (n > 0) {
      content.append(chunk, static_cast<std::size_t>(n));
    } else if (n == 0) {
      // End of file before the limit is no error: the shorter content is returned.
      break;
    } else if (errno != EINTR) {
      // A read interrupted by a signal (EINTR) is simply tried again by the loop.
      ThrowFileError("cannot read", path);
    }
  }
  return content;
}

}  // namespace dozey
