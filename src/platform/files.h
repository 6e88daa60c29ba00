#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dozey {

// Any failing file operation; the run's error trap ends the visit on it.
struct FileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The directory of the path the program was started by, ending in '/', its last part (a
// symlink, perhaps) not resolved; the executable's real directory when started by bare name.
std::string ProgramDirectory();
std::string ExecutableName();  // the last part of that same path

// `name` in `dir` regardless of case; a file that does not exist yet gets the upper-case name.
std::string HostPath(const std::string& dir, std::string_view name);

enum class FileState { Missing, Empty, HasData };
FileState StatFile(const std::string& path);  // throws FileError for a name that cannot be a file

void RemoveFile(const std::string& path);  // a file already gone is no error

// Tells a file from a later one made under the same name.
struct FileIdentity {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentifyFile(const std::string& path);  // nothing when missing
void AppendToFile(const std::string& path, std::string_view bytes);
std::string ReadWholeFile(const std::string& path);
// At most the first `limit` bytes; the rest of the file is never read.
std::string ReadFileStart(const std::string& path, std::size_t limit);
// Writes a temporary file beside `path` and renames it over, so no reader sees half a file.
void ReplaceFile(const std::string& path, std::string_view bytes);
// Makes `path` with its content in one step; false when it already exists.
bool CreateExclusive(const std::string& path, std::string_view bytes);

// Fixed-length records of 4-byte little-endian values; record 1 is at offset 0.
// The file is created empty when missing; a record past the end reads as 0.
std::int32_t ReadRecord32(const std::string& path, long record);
void WriteRecord32(const std::string& path, long record, std::int32_t value);

}  // namespace dozey
