#pragma once

#include <string>

namespace dozey {

// What kind of disk holds a directory, as the system's mount table names it.
struct Disk {
  enum class Kind { Local, Fuse, Share };
  Kind kind = Kind::Local;
  std::string type;  // the mount's file system type: "ext4", "fuse.sshfs", "nfs4", ...
  std::string mount_point;
};

// Throws FileError when the directory cannot be looked at; a disk the mount table does not
// show is a local disk of type "unknown".
Disk DiskOf(const std::string& dir);

}  // namespace dozey
