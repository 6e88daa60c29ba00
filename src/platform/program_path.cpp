/*
 * Finds the running program's file through /proc/self/exe and splits its path at the last slash.
 */
#include <unistd.h>

#include <vector>

#include "platform/file_errors.h"
#include "platform/files.h"

namespace dozey {

namespace {

std::string ExecutablePath() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) ThrowFileError("cannot find the running program", "/proc/self/exe");
    // readlink cuts a long path short without an error, so a completely filled buffer counts as
    // cut off and is doubled, 256 to 512.
    if (static_cast<std::size_t>(length) < buffer.size()) {
      return std::string(buffer.data(), static_cast<std::size_t>(length));
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

std::string ProgramDirectory() {
  const std::string path = ExecutablePath();
  // The slash stays: /a/b gives /a/.
  return path.substr(0, path.rfind('/') + 1);
}

std::string ExecutableName() {
  const std::string path = ExecutablePath();
  return path.substr(path.rfind('/') + 1);
}

}  // namespace dozey
