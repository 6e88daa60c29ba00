#include "platform/files/any_case_names.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "platform/files/letter_case.h"

namespace dozey {

namespace {

// The name with only its first letter in the other case: no program makes it, so a directory
// that shows a file under it ignores case.
std::string OddSpelling(std::string name) {
  for (char& c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      c = static_cast<char>(c ^ 0x20);
      break;
    }
  }
  return name;
}

std::optional<struct stat> Look(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return std::nullopt;
  return status;
}

}  // namespace

std::vector<std::string> SpellingsOf(std::string_view name) {
  std::vector<std::string> spellings{std::string(name)};
  for (std::string spelling : {UpperCase(name), LowerCase(name)}) {
    if (std::find(spellings.begin(), spellings.end(), spelling) == spellings.end()) {
      spellings.push_back(std::move(spelling));
    }
  }
  return spellings;
}

std::vector<std::string> OtherSpellingsPresent(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = path.substr(dir.size());
  const std::optional<struct stat> exact = Look(path);
  std::vector<std::string> found;
  const std::vector<std::string> spellings = SpellingsOf(name);
  for (auto spelling = spellings.begin() + 1; spelling != spellings.end(); ++spelling) {
    const std::optional<struct stat> other = Look(dir + *spelling);
    if (!other) continue;
    // One file under both names: the directory ignores case.
    if (exact && other->st_dev == exact->st_dev && other->st_ino == exact->st_ino) continue;
    found.push_back(dir + *spelling);
  }
  // A share may give every name of one file a number of its own.
  if (!found.empty() && exact && OddSpelling(name) != name && Look(dir + OddSpelling(name))) {
    return {};
  }
  return found;
}

}  // namespace dozey
