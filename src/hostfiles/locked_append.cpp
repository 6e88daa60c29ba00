#include "hostfiles/locked_append.h"

#include <memory>

#include "hostfiles/disk_host_files.h"
#include "lock/held_lock.h"
#include "platform/files/file_errors.h"

namespace dozey {

namespace {

// What goes before new lines so that they begin on a line of their own: WYRM reads these
// files line by line, and a line cut short by a power cut (or a run of zeros where its bytes
// had not reached the disk) would otherwise take the first new line into itself. The bytes
// already there are WYRM's and stay; a lone CR gets the LF it lost, anything else a CR LF.
std::string LineEndOwed(HostFiles& files, const std::string& path) {
  const std::string end = files.ReadFileEnd(path, 1);
  if (end.empty() || end == "\n") return "";
  return end == "\r" ? "\n" : "\r\n";
}

// The lines in one write, or the file cut back to its length before them.
void AppendWhole(HostFiles& files, const std::string& path, const std::string& bytes,
                 Durability durability) {
  const std::unique_ptr<OpenAppendFile> file = files.OpenForAppending(path);
  const unsigned long long before = file->Length();
  try {
    file->Append(bytes);
    if (durability == Durability::OnDisk) file->FlushToDisk();
    file->Close();
  } catch (const FileError&) {
    file->CutBackTo(before);
    throw;
  }
}

}  // namespace

bool AppendLinesLocked(HostFiles& files, const std::string& path,
                       const std::vector<std::string>& lines, Durability durability) {
  std::string lines_bytes;
  for (const std::string& line : lines) lines_bytes.append(line).append("\r\n");
  HeldLock lock(files.Wait(), files.Locks(), path);
  const bool new_file = !files.NamePresent(path);
  try {
    AppendWhole(files, path, (new_file ? "" : LineEndOwed(files, path)) + lines_bytes,
                durability);
  } catch (const FileError&) {
    // What was not there before goes again, once closed, rather than stay as an empty file.
    if (new_file) {
      try {
        files.RemoveFile(path);
      } catch (const FileError&) {
        // It stays empty, as cut back.
      }
    }
    throw;
  }
  lock.Unlock();
  return new_file;
}

void AppendLinesLocked(Terminal& term, const std::string& path,
                       const std::vector<std::string>& lines, Durability durability) {
  DiskHostFiles files(term);
  AppendLinesLocked(files, path, lines, durability);
}

}  // namespace dozey
