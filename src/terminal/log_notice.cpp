/*
 * Sends a notice through LogErrorLine, giving it the terminal's clock.
 */
#include "terminal/terminal.h"
#include "terminal/utilities.h"

namespace dozey {

void Terminal::LogNotice(const std::string& text) { LogErrorLine(clock_, text); }

}  // namespace dozey
