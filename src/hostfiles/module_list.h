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

// This module's command line in the list: the program's own path and " *".
std::string ModuleEntryLine(const std::string& program_dir, const std::string& executable_name);

// The lines of the list's text without their line ends (CR LF, or a bare LF from an editor),
// empty lines dropped; every other line is kept in order, however long the list.
std::vector<std::string> ModuleListLines(std::string_view text);

// Whether some line is exactly `entry`, byte for byte.
bool ListsModule(const std::vector<std::string>& lines, std::string_view entry);

// The lines without each `entry` line and the name line after it.
std::vector<std::string> WithoutModule(const std::vector<std::string>& lines,
                                       std::string_view entry);

// The list as it stands on disk, read whole.
std::vector<std::string> ReadModuleList(const std::string& path);

// Writes the list anew in one step, while the caller holds its lock: a temporary file beside
// it, flushed to disk and renamed over it with the list's permissions, so a full disk or a
// crash never leaves WYRM half a list.
void RewriteModuleList(const std::string& path, const std::vector<std::string>& lines);

}  // namespace dozey
