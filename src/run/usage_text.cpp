#include "run/usage_text.h"

#include "terminal/terminal.h"

namespace dozey {

void ShowUsageText(Terminal& term) {
  term.Locate(5, 1);
  term.WriteLocalLine("DOZEY can't be run from the command line..(other than to install,");
  term.WriteLocalLine("or to uninstall it.)");
  term.Locate(8, 1);
  term.WriteLocalLine("To install it, copy DOZEY.EXE to your WYRM directory, and type");
  term.WriteLocalLine("DOZEY INSTALL <ENTER>");
  term.Locate(11, 1);
  term.WriteLocalLine("DOZEY will then be controlled automagically by WYRM.");
  term.Locate(13, 1);
  term.WriteLocalLine("If you _really_ want to remove DOZEY, type DOZEY UNINSTALL <ENTER>");
}

}  // namespace dozey
