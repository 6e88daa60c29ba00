#include "hostfiles/locked_append.h"

#include "hostfiles/lock_file.h"
#include "platform/files.h"

namespace dozey {

void AppendLinesLocked(Terminal& term, const std::string& path,
                       const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes.append(line).append("\r\n");
  FileLock lock(term, path);
  AppendToFile(path, bytes);
  lock.Unlock();
}

}  // namespace dozey
