#include "platform/files/disk_kind.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "platform/files/file_errors.h"
#include "platform/files/system_file.h"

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

// A machine with thousands of mounts (containers) still has its table read whole.
constexpr std::size_t kMostMountTableBytes = 16 << 20;

// A line of the mount table, in its fields between blanks.
std::vector<std::string_view> FieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  while (!line.empty()) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const std::size_t end = std::min(line.find(' '), line.size());
    fields.push_back(line.substr(0, end));
    line.remove_prefix(end);
  }
  return fields;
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
  const std::string table = ReadSystemFile("/proc/self/mountinfo", kMostMountTableBytes);
  for (const std::string_view line : LinesOf(table)) {
    const std::vector<std::string_view> fields = FieldsOf(line);
    if (fields.size() < 5 || fields[2] != device) continue;
    const auto dash = std::find(fields.begin() + 5, fields.end(), "-");
    const std::string type = dash + 1 < fields.end() ? std::string(dash[1]) : "";
    disk = Disk{KindOf(type), type, Unescaped(std::string(fields[4]))};
  }
  return disk;
}

}  // namespace dozey
