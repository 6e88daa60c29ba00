#include "platform/files/program_path.h"

#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/process/descriptor.h"
#include "platform/files/file_errors.h"

namespace dozey {

namespace {

// The running program's file. Where /proc cannot be read (a bare container), the path the
// kernel was asked to start, resolved to the file itself.
std::string ExecutablePath() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) break;
    if (static_cast<std::size_t>(length) < buffer.size()) {
      return std::string(buffer.data(), static_cast<std::size_t>(length));
    }
    buffer.resize(buffer.size() * 2);
  }
  const auto* executed = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (executed != nullptr && *executed != '\0') {
    char* real = realpath(executed, nullptr);
    if (real != nullptr) {
      std::string path = real;
      free(real);
      return path;
    }
  }
  ThrowFileError("cannot find the running program", "/proc/self/exe", ENOENT);
}

// The path the program was started by (its argv[0]).
std::string StartedPath() { return program_invocation_name; }

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Made absolute from the working directory, with its "." parts left out; nothing resolved.
std::string Absolute(const std::string& path) {
  std::string absolute;
  if (path.front() != '/') {
    std::vector<char> cwd(4096);
    while (getcwd(cwd.data(), cwd.size()) == nullptr) {
      if (errno != ERANGE) ThrowFileError("cannot find the working directory for", path);
      cwd.resize(cwd.size() * 2);
    }
    absolute = cwd.data();
  }
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, end - start);
    if (!part.empty() && part != ".") absolute += "/" + part;
    start = end + 1;
  }
  return absolute.empty() ? "/" : absolute;
}

// The started path, absolute, when it names the running program by its directory (WYRM
// starts it by the full path in its module list, perhaps through a symlink of its own).
// Nothing when it was started by bare name through PATH, or by a name that is not this program.
std::optional<std::string> StartedByPath() {
  const std::string started = StartedPath();
  if (started.find('/') == std::string::npos || started.back() == '/') return std::nullopt;
  if (!SameFile(started, ExecutablePath())) return std::nullopt;
  return Absolute(started);
}

std::string RunningPath() { return StartedByPath().value_or(ExecutablePath()); }

}  // namespace

std::string ProgramDirectory() {
  const std::string path = RunningPath();
  return path.substr(0, path.rfind('/') + 1);
}

std::string ExecutableName() {
  const std::string path = RunningPath();
  return path.substr(path.rfind('/') + 1);
}

bool IsWorkingDirectory(const std::string& dir) {
  struct stat here {};
  struct stat there {};
  return stat(".", &here) == 0 && stat(dir.c_str(), &there) == 0 && here.st_dev == there.st_dev &&
         here.st_ino == there.st_ino;
}

}  // namespace dozey
