#pragma once

#include <string>
#include <string_view>

namespace dozey {

class Terminal;

// What a sysop who starts the program by hand sees on the local screen; with `--help`, also
// the other command words and the sysop's keys.
void ShowUsageText(Terminal& term, bool help);

// `--version`: the one line that names this build.
void ShowVersion(Terminal& term);

// Why INSTALL or UNINSTALL (`word`), found through PATH, did nothing here, and the lines to
// type instead.
void ShowSetUpElsewhere(Terminal& term, const std::string& program_path, std::string_view word);

}  // namespace dozey
