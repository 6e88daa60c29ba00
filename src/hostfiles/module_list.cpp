#include "hostfiles/module_list.h"

#include <algorithm>

#include "platform/files.h"

namespace dozey {

std::string ModuleEntryLine(const std::string& program_dir, const std::string& executable_name) {
  return program_dir + executable_name + " *";
}

std::vector<std::string> ModuleListLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.emplace_back(line);
  }
  return lines;
}

bool ListsModule(const std::vector<std::string>& lines, std::string_view entry) {
  return std::find(lines.begin(), lines.end(), entry) != lines.end();
}

std::vector<std::string> WithoutModule(const std::vector<std::string>& lines,
                                       std::string_view entry) {
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == entry) {
      ++i;  // its name line goes with it
      continue;
    }
    kept.push_back(lines[i]);
  }
  return kept;
}

std::vector<std::string> ReadModuleList(const std::string& path) {
  return ModuleListLines(ReadWholeFile(path));
}

void RewriteModuleList(const std::string& path, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text.append(line).append("\r\n");
  ReplaceFile(path, text);
}

}  // namespace dozey
