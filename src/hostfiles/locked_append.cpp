#include "hostfiles/locked_append.h"

#include "hostfiles/lock_file.h"
#include "platform/files/files.h"
#include "platform/files/name_present.h"

namespace dozey {

namespace {

// The lines in one write, or the file cut back to its length before them.
void AppendWhole(const std::string& path, const std::string& bytes, Durability durability) {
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
}

}  // namespace

void AppendLinesLocked(Terminal& term, const std::string& path,
                       const std::vector<std::string>& lines, Durability durability) {
  std::string bytes;
  for (const std::string& line : lines) bytes.append(line).append("\r\n");
  FileLock lock(term, path);
  const bool new_file = !NamePresent(path);
  try {
    AppendWhole(path, bytes, durability);
  } catch (const FileError&) {
    // What was not there before goes again, once closed, rather than stay as an empty file.
    if (new_file) {
      try {
        RemoveFile(path);
      } catch (const FileError&) {
        // It stays empty, as cut back.
      }
    }
    throw;
  }
  lock.Unlock();
}

}  // namespace dozey
