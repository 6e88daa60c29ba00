#pragma once

#include <optional>
#include <string>

#include "platform/files/file_version.h"

namespace dozey {

// A lock file as a look at its name shows it, without opening it: a file that another node
// holds open when its maker removes it stays behind on a FUSE mount as a hidden file. The
// look asks the disk itself, not what the kernel remembers of the name.
// Nothing when there is no file; a name that cannot be a plain file is a FileError. A
// symbolic link there is the lock file itself, never followed: only the name holds a lock, so
// a link any account planted holds it as a file would, is counted out as one, and goes itself.
std::optional<FileVersion> LookAtLockFile(const std::string& path);

// An empty lock file changed so lately that its maker may still be writing its bytes: an
// exclusive create leaves the file empty for a moment, as WYRM's own create does. A few
// seconds cover the two-second times of FAT; a clock set far off either way counts as old.
bool MayStillBeWritten(const FileVersion& empty_lock);
// A lock file made more than `seconds` ago by its time (or as far ahead, by a clock set off).
bool MadeLongerAgoThan(const FileVersion& lock, long long seconds);

// The name of a node's claim on the stale file at `path` (see lock_file.cpp), beside it: made
// of what every node sees alike of the file, its name, size and second of making (a share may
// give it an inode number of its own, or no fraction of a second).
std::string ClaimPath(const std::string& path, const FileVersion& stale);
// Whether `name`, in the directory open as `dir_fd`, is a claim on a file that is gone or
// has changed: its node was killed after it removed the file and before the claim.
bool IsClaimOnAGoneFile(int dir_fd, const std::string& name);

}  // namespace dozey
