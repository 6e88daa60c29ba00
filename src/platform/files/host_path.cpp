#include "platform/files/host_path.h"

#include <sys/stat.h>

#include "platform/files/any_case_names.h"
#include "platform/files/letter_case.h"

namespace dozey {

std::string HostPath(const std::string& dir, std::string_view name) {
  std::string prefix = dir;
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  // Each spelling is looked at by its name, so the directory is never read: a directory of
  // thousands of mail files costs a lookup no more than an empty one, also for a file that
  // is not there, as the player's mail file seldom is. The spelling a missing file is made
  // under comes first: a disk that ignores case then has every node use one spelling of a
  // file, before it is made and after, and a FUSE disk that keeps a file of its own for each
  // spelling looked up never hands two nodes two lengths of one file to append at.
  const std::string made_as = prefix + UpperCase(name);
  if (NamePresent(made_as)) return made_as;
  for (const std::string& spelling : SpellingsOf(name)) {
    if (NamePresent(prefix + spelling)) return prefix + spelling;
  }
  return made_as;
}

bool NamePresent(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

}  // namespace dozey
