#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dozey {

// WYRM's list of the modules it offers: two lines per module, the command line WYRM starts
// it by and the name it shows; lines beginning with ";" are comments.
inline constexpr std::string_view kModuleListName = "3rdparty.dat";
inline constexpr std::string_view kModuleListComment =
    ";Saga of the Grey Wyrm 3rd party data file";
inline constexpr std::string_view kModuleNameLine = "`0D`2ozey, `0D`2ozey, `0D`2ozey!";

// This module as the list names it: the command line that is written, and the program file
// it starts, which a line naming the same file by another path (a symlinked directory, a
// path with "." or ".." in it) stands for too.
struct ModuleEntry {
  std::string line;
  std::string program;
};
ModuleEntry ThisModule(const std::string& program_dir, const std::string& executable_name);

// The lines of the list's text without their line ends (CR LF, a bare LF or a bare CR),
// empty lines dropped; every other line is kept in order, however long the list. A DOS
// end-of-file byte (Ctrl-Z) ends the text.
std::vector<std::string> ModuleListLines(std::string_view text);

// The list as read: its lines, and what stands from a DOS end-of-file byte on, kept as found.
struct ModuleList {
  std::vector<std::string> lines;
  std::string after_end;
};
ModuleList ParseModuleList(std::string_view text);

// Whether some line names this module.
bool ListsModule(const std::vector<std::string>& lines, const ModuleEntry& entry);

// The entries of other program files called dozey (in any case, or by this program's own file
// name): the module installed again by another path, as a share mounted elsewhere on another
// machine shows it.
std::vector<std::string> OtherCopiesListed(const std::vector<std::string>& lines,
                                           const ModuleEntry& entry);

// The lines without each line naming this module and the name line after it.
std::vector<std::string> WithoutModule(const std::vector<std::string>& lines,
                                       const ModuleEntry& entry);

// The list as it stands on disk, read whole.
ModuleList ReadModuleList(const std::string& path);

// Writes the list anew in one step, while the caller holds its lock: a temporary file beside
// the list (or the file a symlinked list points to), flushed to disk and renamed over it with
// the list's owner and permissions, so a full disk or a crash never leaves WYRM half a list;
// the directory is flushed after the rename, so a power cut cannot bring the old list back.
// A list this user may not write is a file error and stays as it is.
void RewriteModuleList(const std::string& path, const ModuleList& list);

}  // namespace dozey
