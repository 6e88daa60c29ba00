#include "platform/files/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/process/descriptor.h"
#include "platform/files/disk_flush.h"
#include "platform/files/file_errors.h"
#include "platform/files/plain_file.h"
#include "platform/files/write_all.h"

namespace dozey {

namespace {

// What a read asks for at most, and at least once the file's own size was read.
constexpr std::size_t kReadChunk = 8192;
constexpr std::size_t kFirstStep = 256;

std::string ParentDirectory(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

FileState StatFile(const std::string& path) {
  if (path.empty()) throw FileError("no file name given");
  // One open answers in a single step, so a file that another node removes meanwhile is
  // simply missing; opening to read also proves that it can be read.
  const Descriptor file = OpenPlainFile(path, O_RDONLY);
  if (!file.valid()) {
    if (errno != ENOENT) ThrowFileError("cannot open", path);
    struct stat parent {};
    if (stat(ParentDirectory(path).c_str(), &parent) != 0 || !S_ISDIR(parent.st_mode)) {
      ThrowFileError("no directory for", path, ENOENT);
    }
    return FileState::Missing;
  }
  struct stat status {};
  if (fstat(file.fd(), &status) != 0) ThrowFileError("cannot look at", path);
  return status.st_size > 0 ? FileState::HasData : FileState::Empty;
}

void RemoveFile(const std::string& path) {
  if (unlink(path.c_str()) != 0 && errno != ENOENT) ThrowFileError("cannot remove", path);
}

AppendFile::AppendFile(const std::string& path) : path_(path) {
  // Opened first as it is, so that a file made here is known to be new.
  Descriptor file = OpenPlainFile(path, O_WRONLY | O_APPEND);
  if (!file.valid() && errno == ENOENT) {
    file = OpenPlainFile(path, O_WRONLY | O_APPEND | O_CREAT | O_EXCL);
    created_ = file.valid();
    if (!file.valid() && errno == EEXIST) {
      // Another node made it just now, or the name is a symlink to a file not there yet:
      // a link the shared directory's rule lets through is followed, and the file it names
      // is made.
      file = OpenPlainFile(path, O_WRONLY | O_APPEND | O_CREAT);
      created_ = file.valid();
    }
  }
  if (!file.valid()) ThrowFileError("cannot open for appending", path);
  struct stat status {};
  if (fstat(file.fd(), &status) != 0) ThrowFileError("cannot look at", path);
  length_ = static_cast<unsigned long long>(status.st_size);
  file_ = std::move(file);
}

AppendFile::~AppendFile() = default;

unsigned long long AppendFile::Length() const { return length_; }

void AppendFile::Append(std::string_view bytes) {
  WriteAll(file_, bytes, path_);
}

void AppendFile::FlushToDisk() {
  if (fsync(file_.fd()) != 0) ThrowFileError("cannot flush", path_);
  if (created_) FlushDirectoryOfFile(path_);
}

void AppendFile::Close() {
  if (close(file_.Release()) != 0) ThrowFileError("cannot finish writing", path_);
}

bool AppendFile::CutBackTo(unsigned long long length) noexcept {
  const auto size = static_cast<off_t>(length);
  // Once closed, the name still leads to it: the file's lock keeps other writers away. It is
  // opened again by the same rule, so a link put there meanwhile cuts nothing elsewhere.
  if (file_.valid()) return ftruncate(file_.fd(), size) == 0;
  try {
    const Descriptor file = OpenPlainFile(path_, O_WRONLY);
    return file.valid() && ftruncate(file.fd(), size) == 0;
  } catch (const FileError&) {
    return false;
  }
}

void AppendToFile(const std::string& path, std::string_view bytes) {
  AppendFile file(path);
  file.Append(bytes);
  file.Close();
}

std::string ReadWholeFile(const std::string& path) {
  return ReadFileStart(path, std::string::npos);
}

std::string ReadFileStart(const std::string& path, std::size_t limit) {
  const Descriptor file = OpenPlainFile(path, O_RDONLY);
  if (!file.valid()) ThrowFileError("cannot open", path);
  // Read straight into the string, its first read sized by the file (one byte more, to see
  // its end): a chunk on the stack would stay in the stack pages of every waiting node.
  struct stat status {};
  std::size_t chunk = fstat(file.fd(), &status) == 0 && S_ISREG(status.st_mode)
                          ? static_cast<std::size_t>(status.st_size) + 1
                          : kReadChunk;
  std::string content;
  while (content.size() < limit) {
    const std::size_t at = content.size();
    content.resize(at + std::min(chunk, limit - at));
    const ssize_t n = read(file.fd(), content.data() + at, content.size() - at);
    content.resize(at + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    if (n == 0) break;
    if (n < 0 && errno != EINTR) ThrowFileError("cannot read", path);
    // The file grew since: read on in steps that grow with it.
    chunk = std::clamp(content.size(), kFirstStep, kReadChunk);
  }
  return content;
}

}  // namespace dozey
