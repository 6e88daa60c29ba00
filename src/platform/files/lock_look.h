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

}  // namespace dozey
