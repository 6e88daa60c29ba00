#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/descriptor.h"
#include "platform/file_errors.h"
#include "platform/files.h"
#include "platform/write_all.h"

namespace dozey {

namespace {

// A new file with a unique name beside `path`, written in full and closed; its name is
// removed again when this goes, whatever happened in between.
class FileBeside {
 public:
  // `keep` is the file this one replaces, whose owner and mode it takes over.
  FileBeside(const std::string& path, std::string_view bytes, mode_t mode,
             const struct stat* keep = nullptr) {
    std::vector<char> name(path.begin(), path.end());
    for (char c : std::string_view(".XXXXXX")) name.push_back(c);
    name.push_back('\0');
    Descriptor file(mkstemp(name.data()), false);
    if (!file.valid()) ThrowFileError("cannot make a temporary file beside", path);
    name_ = name.data();
    // Only the superuser may give a file away (EPERM): for anyone else it stays their own.
    if (keep != nullptr && fchown(file.fd(), keep->st_uid, keep->st_gid) != 0 &&
        errno != EPERM) {
      ThrowFileError("cannot set the owner of", name_);
    }
    if (fchmod(file.fd(), mode) != 0) ThrowFileError("cannot set the mode of", name_);
    WriteAll(file, bytes, name_);
    if (fsync(file.fd()) != 0) ThrowFileError("cannot flush", name_);
    if (close(file.Release()) != 0) ThrowFileError("cannot finish writing", name_);
  }
  ~FileBeside() {
    if (!name_.empty()) unlink(name_.c_str());
  }
  FileBeside(const FileBeside&) = delete;
  FileBeside& operator=(const FileBeside&) = delete;

  const std::string& name() const { return name_; }
  void Renamed() { name_.clear(); }

 private:
  std::string name_;
};

}  // namespace

void ReplaceFile(const std::string& path, std::string_view bytes) {
  struct stat old {};
  const bool replaces = stat(path.c_str(), &old) == 0;
  FileBeside replacement(path, bytes, replaces ? old.st_mode & 07777 : 0644,
                         replaces ? &old : nullptr);
  if (rename(replacement.name().c_str(), path.c_str()) != 0) ThrowFileError("cannot replace", path);
  replacement.Renamed();
}

bool CreateExclusive(const std::string& path, std::string_view bytes) {
  const FileBeside made(path, bytes, 0644);
  if (link(made.name().c_str(), path.c_str()) == 0) return true;
  const int error = errno;
  // A network share may report a failure for a link it did make: the count tells the truth.
  struct stat status {};
  if (stat(made.name().c_str(), &status) == 0 && status.st_nlink == 2) return true;
  if (error == EEXIST) return false;
  ThrowFileError("cannot create", path, error);
}

}  // namespace dozey
