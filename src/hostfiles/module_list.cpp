#include "hostfiles/module_list.h"

#include <algorithm>

#include "platform/files/disk_flush.h"
#include "platform/files/file_ops.h"
#include "platform/files/replace_file.h"
#include "platform/files/letter_case.h"

namespace dozey {

namespace {

constexpr char kDosEndOfFile = '\x1a';
constexpr std::string_view kEntryEnd = " *";

bool NamesThisModule(std::string_view line, const ModuleEntry& entry) {
  if (line == entry.line) return true;
  // Only a full path can name the program from wherever WYRM runs.
  if (line.size() <= kEntryEnd.size() || line.front() != '/' ||
      line.substr(line.size() - kEntryEnd.size()) != kEntryEnd) {
    return false;
  }
  return SameDirectoryEntry(std::string(line.substr(0, line.size() - kEntryEnd.size())),
                            entry.program);
}

// The file name an entry starts, by a DOS path or a Unix one; empty for a line that is no
// entry.
std::string ProgramFileName(std::string_view line) {
  // A line of just " *" has no program in front of the ending and counts as no entry either.
  if (line.size() <= kEntryEnd.size() || line.substr(line.size() - kEntryEnd.size()) != kEntryEnd) {
    return "";
  }
  const std::string_view program = line.substr(0, line.size() - kEntryEnd.size());
  // "C:\DOORS\DOZEY *" gives "DOZEY". Without a separator find_last_of returns npos, and npos + 1
  // wraps to 0, so the whole text is the name.
  return std::string(program.substr(program.find_last_of("/\\") + 1));
}

}  // namespace

ModuleEntry ThisModule(const std::string& program_dir, const std::string& executable_name) {
  return {program_dir + executable_name + std::string(kEntryEnd), program_dir + executable_name};
}

std::vector<std::string> ModuleListLines(std::string_view text) {
  text = text.substr(0, text.find(kDosEndOfFile));
  std::vector<std::string> lines;
  while (!text.empty()) {
    // npos is the largest value, so min picks whichever line end comes first, and npos only when
    // neither is left.
    const std::size_t end = std::min(text.find('\n'), text.find('\r'));
    const std::string_view line = text.substr(0, end);
    if (!line.empty()) lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    // CR LF is one line end; a bare CR or a bare LF is one too.
    const bool pair = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    text.remove_prefix(end + (pair ? 2 : 1));
  }
  return lines;
}

ModuleList ParseModuleList(std::string_view text) {
  // Without an end-of-file byte this is the text's size, so after_end comes out empty; substr from
  // npos would throw.
  const std::size_t end = std::min(text.find(kDosEndOfFile), text.size());
  return {ModuleListLines(text.substr(0, end)), std::string(text.substr(end))};
}

bool ListsModule(const std::vector<std::string>& lines, const ModuleEntry& entry) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return NamesThisModule(line, entry); });
}

std::vector<std::string> OtherCopiesListed(const std::vector<std::string>& lines,
                                           const ModuleEntry& entry) {
  const std::string own = LowerCase(ProgramFileName(entry.line));
  std::vector<std::string> others;
  for (const std::string& line : lines) {
    const std::string name = LowerCase(ProgramFileName(line));
    if ((name == "dozey" || name == own) && !NamesThisModule(line, entry)) others.push_back(line);
  }
  return others;
}

std::vector<std::string> WithoutModule(const std::vector<std::string>& lines,
                                       const ModuleEntry& entry) {
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (NamesThisModule(lines[i], entry)) {
      // With the loop's own step this passes two lines. When the entry is the last line, i ends
      // beyond the size and the loop stops.
      ++i;  // its name line goes with it
      continue;
    }
    kept.push_back(lines[i]);
  }
  return kept;
}

ModuleList ReadModuleList(const std::string& path) { return ParseModuleList(ReadWholeFile(path)); }

void RewriteModuleList(const std::string& path, const ModuleList& list) {
  std::string text;
  for (const std::string& line : list.lines) text.append(line).append("\r\n");
  RewriteFile(path, text + list.after_end);
  // The rename is only a name in the directory until the directory is on the disk too: a cut
  // before that brings the old list back.
  FlushDirectoryOfFile(path);
}

}  // namespace dozey
