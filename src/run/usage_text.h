#pragma once

namespace dozey {

class Terminal;

// What a sysop who starts the program by hand sees on the local screen.
void ShowUsageText(Terminal& term);

}  // namespace dozey
