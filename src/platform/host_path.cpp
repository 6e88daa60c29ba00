#include <dirent.h>

#include <memory>

#include "platform/files.h"

namespace dozey {

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = Upper(c);
  return upper;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

// The spelling of `name` that exists in `dir`: the exact one first, then the upper-case one,
// then the first other in name order, so the choice never depends on the directory's order.
std::string ExistingSpelling(const std::string& dir, std::string_view name) {
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(dir.empty() ? "." : dir.c_str()),
                                                     closedir);
  if (!listing) return "";
  const std::string upper = UpperCase(name);
  std::string found;
  while (const dirent* entry = readdir(listing.get())) {
    const std::string_view entry_name = entry->d_name;
    if (!SameIgnoringCase(entry_name, name)) continue;
    if (entry_name == name) return std::string(name);
    if (entry_name == upper) {
      found = upper;
    } else if (found != upper && (found.empty() || entry_name < found)) {
      found = entry_name;
    }
  }
  return found;
}

}  // namespace

std::string HostPath(const std::string& dir, std::string_view name) {
  std::string prefix = dir;
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  const std::string existing = ExistingSpelling(dir, name);
  return prefix + (existing.empty() ? UpperCase(name) : existing);
}

}  // namespace dozey
