#include "hostfiles/locked_append.h"

#include "hostfiles/lock_file.h"
#include "platform/files/files.h"

namespace dozey {

void AppendLinesLocked(Terminal& term, const std::string& path,
                       const std::vector<std::string>& lines, Durability durability) {
  std::string bytes;
  for (const std::string& line : lines) bytes.append(line).append("\r\n");
  FileLock lock(term, path);
  AppendFile file(path);
  const unsigned long long before = file.Length();
  try {
    file.Append(bytes);
    if (durability == Durability::OnDisk) file.FlushToDisk();
    file.Close();
  } catch (const FileError&) {
    file.CutBackTo(before);
    throw;
  }
  lock.Unlock();
}

}  // namespace dozey
