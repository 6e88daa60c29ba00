#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/files/file_version.h"

namespace dozey {

// A file made whole under a name of its own.
struct MadeFile {
  FileVersion version;  // as it was written
  // Made under another name first and linked: whether the file system keeps one inode number
  // for every name of a file shows in the number the new name has. A file made in place has
  // had one name only, on a file system that keeps no numbers (FAT, exFAT): through FUSE its
  // number is made up afresh whenever the kernel has forgotten the file and looks again.
  bool linked = false;
};
// Makes `path` with its content, unflushed, in one step where the file system links files,
// and by an exclusive create where it does not (FAT, exFAT); nothing when the name was taken
// already.
std::optional<MadeFile> CreateExclusive(const std::string& path, std::string_view bytes);

}  // namespace dozey
