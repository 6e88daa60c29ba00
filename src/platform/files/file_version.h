#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace dozey {

// What a look at a file by its name shows of it, enough to tell it from a file made under the
// same name long enough afterwards. Its inode number names the file itself only where the
// file system keeps one number for every name of a file: a FUSE share (sshfs) or SMB without
// server inode numbers gives each name a number of its own.
struct FileVersion {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  long long size = 0;
  long long modified_seconds = 0;
  long modified_nanoseconds = 0;
  bool operator==(const FileVersion&) const = default;
  // The same size and time of the last change, whatever the inode numbers say.
  bool SameContentAndTime(const FileVersion& other) const;
};

std::optional<FileVersion> VersionOf(const std::string& path);  // nothing when missing
FileVersion VersionFrom(const struct stat& status);  // what a look already taken shows

}  // namespace dozey
