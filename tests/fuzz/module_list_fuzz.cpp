// WYRM's module list as other modules' installers or an editor could leave it: any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "hostfiles/module_list.h"

namespace {

void MustHold(bool condition) {
  if (!condition) std::abort();
}

// The list as the rewrite puts it on disk.
std::string Written(const std::vector<std::string>& lines) {
  // Ends every line with CR LF, the last one too, so that an empty list becomes an empty text.
  std::string text;
  for (const std::string& line : lines) text.append(line).append("\r\n");
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = dozey::ModuleListLines(text);
  for (const std::string& line : lines) {
    MustHold(!line.empty() && line.find_first_of("\r\n\x1a") == std::string::npos);
  }
  // Writing the parsed lines out and parsing them again must change nothing, or the list would
  // drift with each rewrite.
  MustHold(dozey::ModuleListLines(Written(lines)) == lines);

  const dozey::ModuleEntry entry = dozey::ThisModule("/srv/wyrm/", "dozey");
  std::vector<std::string> installed = lines;
  // Both lines go in whatever the input held, so the list may already carry the same lines and
  // then has duplicates.
  installed.push_back(entry.line);
  installed.emplace_back(dozey::kModuleNameLine);
  MustHold(dozey::ListsModule(installed, entry));
  const std::vector<std::string> removed = dozey::WithoutModule(installed, entry);
  MustHold(!dozey::ListsModule(removed, entry));
  // At least the two lines added above must go; the count is a bound because matching lines from
  // the input may go with them.
  MustHold(removed.size() + 2 <= installed.size());
  MustHold(dozey::ModuleListLines(Written(removed)) == removed);
  return 0;
}
