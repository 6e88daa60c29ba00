#pragma once

#include <optional>
#include <string>

#include "platform/files/file_version.h"

namespace dozey {

// A lock file as a look at its name shows it, without opening it: a file that another node
// holds open when its maker removes it stays behind on a FUSE mount as a hidden file.
// Nothing when there is no file; a name that cannot be a plain file is a FileError.
std::optional<FileVersion> LookAtLockFile(const std::string& path);

// An empty lock file changed so lately that its maker may still be writing its bytes: an
// exclusive create leaves the file empty for a moment, as WYRM's own create does. A few
// seconds cover the two-second times of FAT; a clock set far off either way counts as old.
bool MayStillBeWritten(const FileVersion& empty_lock);

// Removes the file when it is still as `found` showed it, and says whether it did.
bool RemoveIfUnchanged(const std::string& path, const FileVersion& found);

// A lock file taken from its name, now under this process's temporary name beside it, as it
// was when it was moved.
struct MovedAside {
  std::string path;
  FileVersion version;
};
// Moves the file at `path` aside in one step, so that of several processes that try at once
// only one gets it; nothing when the name was free by then.
std::optional<MovedAside> MoveAside(const std::string& path);
// Puts a file moved aside back under `path`.
void PutBack(const MovedAside& moved, const std::string& path);

}  // namespace dozey
