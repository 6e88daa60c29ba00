#include "run/usage_text.h"

#include <string>

#include "terminal/terminal.h"

namespace dozey {

// Line after line below row 5, so that a pipe or a log gets the same lines as the screen.
void ShowUsageText(Terminal& term) {
  term.Locate(5, 1);
  for (const char* line : {
           "DOZEY can't be run from the command line..(other than to install,",
           "or to uninstall it.)",
           "",
           "To install it, copy DOZEY.EXE to your WYRM directory, and type",
           "DOZEY INSTALL <ENTER>",
           "",
           "DOZEY will then be controlled automagically by WYRM.",
           "",
           "If you _really_ want to remove DOZEY, type DOZEY UNINSTALL <ENTER>",
       }) {
    term.WriteLocalLine(line);
  }
}

void ShowSetUpElsewhere(Terminal& term, const std::string& program_path, std::string_view word) {
  const std::string dir = program_path.substr(0, program_path.rfind('/') + 1);
  for (const std::string& line : {
           "DOZEY works on the directory it is in, " + dir + ", not on this one.",
           "To " + std::string(word) + " it there, type:  " + program_path + " " +
               std::string(word),
           "To " + std::string(word) + " it in this directory, run it from here:  ./" +
               program_path.substr(dir.size()) + " " + std::string(word),
       }) {
    term.WriteLocalLine(line);
  }
}

}  // namespace dozey
