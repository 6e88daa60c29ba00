#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/process/descriptor.h"
#include "platform/files/file_version.h"

namespace dozey {

// Any failing file operation; the run's error trap ends the visit on it.
struct FileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The directory of the path the program was started by, ending in '/', its last part (a
// symlink, perhaps) not resolved; the executable's real directory when started by bare name.
std::string ProgramDirectory();
std::string ExecutableName();  // the last part of that same path
bool IsWorkingDirectory(const std::string& dir);  // `dir` is the process's current directory

// `name` in `dir` regardless of case; a file that does not exist yet gets the upper-case name.
std::string HostPath(const std::string& dir, std::string_view name);
// Anything stands under the name: a file, or a symlink, even one that leads nowhere.
bool NamePresent(const std::string& path);

enum class FileState { Missing, Empty, HasData };
FileState StatFile(const std::string& path);  // throws FileError for a name that cannot be a file

// A file already gone is no error; a link there is removed itself, never what it names.
void RemoveFile(const std::string& path);

// A file opened to be appended to, made empty when missing. Like every file the program
// opens, it is opened without blocking and must be a plain file (not a FIFO, a directory or
// a device); new files get mode 0666 less the umask.
class AppendFile {
 public:
  explicit AppendFile(const std::string& path);
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  unsigned long long Length() const;  // at the moment of opening
  void Append(std::string_view bytes);
  // Data first, and for a file this opening made, its name in the directory too.
  void FlushToDisk();
  void Close();
  // Back to an earlier length, after a failed append; false when even that fails.
  bool CutBackTo(unsigned long long length) noexcept;

 private:
  std::string path_;
  Descriptor file_;
  bool created_ = false;
  unsigned long long length_ = 0;
};

void AppendToFile(const std::string& path, std::string_view bytes);
std::string ReadWholeFile(const std::string& path);
// At most the first `limit` bytes; the rest of the file is never read.
std::string ReadFileStart(const std::string& path, std::size_t limit);
// Whether a file written whole goes to the disk itself before it takes its name. A lock's
// three bytes need not: a crash leaves it whole or empty, and an empty lock is no lock.
enum class Flushing { ToDisk, NotNeeded };

// A file made whole under a name of its own.
struct MadeFile {
  FileVersion version;  // as it was written
  // Made under another name first and linked: whether the file system keeps one inode number
  // for every name of a file shows in the number the new name has. A file made in place has
  // had one name only, on a file system that keeps no numbers (FAT, exFAT): through FUSE its
  // number is made up afresh whenever the kernel has forgotten the file and looks again.
  bool linked = false;
};
// Makes `path` with its content, unflushed, in one step where the file system links files,
// and by an exclusive create where it does not (FAT, exFAT); nothing when the name was taken
// already.
std::optional<MadeFile> CreateExclusive(const std::string& path, std::string_view bytes);

// Fixed-length records of 4-byte little-endian values; record 1 is at offset 0.
// The file is created empty when missing; a record past the end reads as 0.
std::int32_t ReadRecord32(const std::string& path, long record);
void WriteRecord32(const std::string& path, long record, std::int32_t value);

}  // namespace dozey
