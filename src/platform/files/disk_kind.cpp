#include "platform/files/disk_kind.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <array>
#include <fstream>
#include <sstream>

#include "platform/files/file_errors.h"

namespace dozey {

namespace {

// The file system types that reach another machine over the network.
constexpr std::array<std::string_view, 9> kShares = {
    "nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "ceph", "glusterfs", "afs"};

Disk::Kind KindOf(const std::string& type) {
  if (type.rfind("fuse", 0) == 0) return Disk::Kind::Fuse;
  for (const std::string_view share : kShares) {
    if (type == share) return Disk::Kind::Share;
  }
  return Disk::Kind::Local;
}

// The mount table escapes blanks and the like in a path as \ and three octal digits.
std::string Unescaped(const std::string& field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      text += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
      i += 3;
    } else {
      text += field[i];
    }
  }
  return text;
}

}  // namespace

Disk DiskOf(const std::string& dir) {
  struct stat status {};
  if (stat(dir.c_str(), &status) != 0) ThrowFileError("cannot look at", dir);
  const std::string device =
      std::to_string(major(status.st_dev)) + ":" + std::to_string(minor(status.st_dev));
  // Each line: id, parent id, major:minor, root, mount point, options, optional fields, "-",
  // type, source, super options. The last mount of the device is the one that shows.
  Disk disk{Disk::Kind::Local, "unknown", ""};
  std::ifstream table("/proc/self/mountinfo");
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string id, parent, numbers, root, mount_point;
    fields >> id >> parent >> numbers >> root >> mount_point;
    if (numbers != device) continue;
    for (std::string field; fields >> field && field != "-";) {
    }
    std::string type;
    fields >> type;
    disk = Disk{KindOf(type), type, Unescaped(mount_point)};
  }
  return disk;
}

}  // namespace dozey
