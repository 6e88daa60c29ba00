#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dozey {

class Terminal;
struct Door;

// WYRM's two files the dream writes entries into.
enum class NewsFile { News, Bar };  // LogNow.TXT, DarkBar.TXT

// The line every news entry ends with.
inline constexpr std::string_view kNewsSeparator =
    "`.                                `2-`0=`2-`0=`2-`0=`2-";

// One entry, appended whole under the file's lock and on the disk itself before the run goes
// on; a missing file is created.
void AppendNews(Terminal& term, const std::string& program_dir, NewsFile file,
                const std::vector<std::string>& lines);

// The kill entry: the dream character's death in the forest, by the monster of that name.
void AppendKillEntry(Door& door, std::string_view monster_name);

// The module's arrival, once, at installation: its news entry, then the bar's two lines.
void AppendInstallationEntries(Terminal& term, const std::string& program_dir);

}  // namespace dozey
