/*
 * Reads the directory once and compares each name with the wanted one, keeping an exact match
 * apart from the other spellings so that it can lead the result.
 */
#include "platform/any_case_names.h"

#include <dirent.h>

#include <algorithm>
#include <memory>
#include <string_view>

namespace dozey {

namespace {

// Only ASCII letters change, 'a' (97) to 'A' (65); bytes above 127 must match exactly, whatever
// the locale.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}

}  // namespace

std::vector<std::string> AnyCaseSpellings(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = path.substr(dir.size());
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(dir.empty() ? "." : dir.c_str()),
                                                     closedir);
  if (!listing) return {path};
  bool exact = false;
  std::vector<std::string> others;
  while (const dirent* entry = readdir(listing.get())) {
    const std::string_view entry_name = entry->d_name;
    if (entry_name == name) {
      exact = true;
    } else if (SameIgnoringCase(entry_name, name)) {
      others.emplace_back(entry_name);
    }
  }
  // readdir promises no order, so sorting gives the same result on each call.
  std::sort(others.begin(), others.end());
  std::vector<std::string> paths;
  if (exact) paths.push_back(path);
  for (const std::string& other : others) paths.push_back(dir + other);
  // Empty when the directory was read and no spelling is there.
  return paths;
}

}  // namespace dozey
