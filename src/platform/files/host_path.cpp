#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "platform/files/files.h"
#include "platform/files/letter_case.h"

namespace dozey {

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }


bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

// The spelling of `name` that exists in `dir`: the exact one first, then the upper-case one,
// then the lower-case one, then the first other in name order, so the choice never depends
// on the directory's order.
std::string ExistingSpelling(const std::string& dir, std::string_view name) {
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(dir.empty() ? "." : dir.c_str()),
                                                     closedir);
  if (!listing) return "";
  const std::string upper = UpperCase(name);
  const std::string lower = LowerCase(name);
  const auto rank = [&](std::string_view spelling) {
    return spelling == upper ? 0 : spelling == lower ? 1 : 2;
  };
  std::string found;
  while (const dirent* entry = readdir(listing.get())) {
    const std::string_view entry_name = entry->d_name;
    if (!SameIgnoringCase(entry_name, name)) continue;
    if (entry_name == name) return std::string(name);
    if (found.empty() || rank(entry_name) < rank(found) ||
        (rank(entry_name) == rank(found) && entry_name < found)) {
      found = entry_name;
    }
  }
  return found;
}

bool Exists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

char OtherCase(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
  return c;
}

// The same answer as the listing, found with a look at a few names, when that is sure: the
// exact spelling (unless the directory ignores case, which shows as the name found in every
// letter's other case too), else the upper-case one, else the lower-case one. Empty when
// only the listing can tell: no name of those spellings, or a directory that may ignore case.
std::string QuickSpelling(const std::string& prefix, std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos) {
    return "";
  }
  const std::string exact(name);
  if (Exists(prefix + exact)) {
    std::string flipped = exact;
    for (char& c : flipped) c = OtherCase(c);
    if (flipped == exact || !Exists(prefix + flipped)) return exact;
    return "";
  }
  const std::string upper = UpperCase(name);
  if (upper != exact && Exists(prefix + upper)) return upper;
  const std::string lower = LowerCase(name);
  if (lower != exact && Exists(prefix + lower)) return lower;
  return "";
}

}  // namespace

std::string HostPath(const std::string& dir, std::string_view name) {
  std::string prefix = dir;
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  // Most names are there in the exact, the upper-case or the lower-case spelling, so the
  // directory is listed only when none is: a directory of thousands of mail files is not
  // read for each file.
  std::string existing = QuickSpelling(prefix, name);
  if (existing.empty()) existing = ExistingSpelling(dir, name);
  return prefix + (existing.empty() ? UpperCase(name) : existing);
}

}  // namespace dozey
