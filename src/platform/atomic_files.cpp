#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "platform/file_errors.h"
#include "platform/files.h"
#include "platform/temporary_file.h"

namespace dozey {

namespace {

// A file that is replaced keeps its mode and owner; a new one gets what the umask leaves.
std::optional<struct stat> StatusToKeep(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) return status;
  return std::nullopt;
}

}  // namespace

FileIdentity ReplaceFile(const std::string& path, std::string_view bytes) {
  const std::optional<struct stat> old = StatusToKeep(path);
  TemporaryFile replacement(path, bytes, old ? &*old : nullptr);
  if (rename(replacement.name().c_str(), path.c_str()) != 0) ThrowFileError("cannot replace", path);
  replacement.Renamed();
  return replacement.identity();
}

}  // namespace dozey
