#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/process/descriptor.h"

namespace dozey {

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

}  // namespace dozey
