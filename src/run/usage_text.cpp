/*
 * Fixed texts for the sysop's local screen, written straight to the terminal the caller passes in,
 * whose console must already be attached.
 */
#include "run/usage_text.h"

#include <string>

#include "terminal/terminal.h"

namespace dozey {

namespace {

// Adjacent literals join at compile time, so DOZEY_VERSION has to be a string literal macro.
constexpr std::string_view kVersionLine = "Dozey " DOZEY_VERSION;

}  // namespace

// Each block starts at a fixed row, so a line added to one can run into the next: the two from row
// 15 already reach up to row 17.
void ShowUsageText(Terminal& term, bool help) {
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
  if (!help) return;
  term.Locate(15, 1);
  term.WriteLocalLine("DOZEY --VERSION <ENTER> names this build: " + std::string(kVersionLine));
  term.WriteLocalLine("DOZEY --CHECK <node> <ENTER> checks what a visit on that node needs");
  term.Locate(17, 1);
  term.WriteLocalLine("The sysop's keys while a caller plays on a serial line or LOCAL:");
  term.WriteLocalLine("  Alt-H  hang up the caller      Up, Down  give, take 5 minutes");
  term.WriteLocalLine("  Alt-C  chat with the caller (Alt-C or Esc ends the chat)");
}

void ShowVersion(Terminal& term) { term.WriteLocalLine(kVersionLine); }

void ShowSetUpElsewhere(Terminal& term, const std::string& program_path, std::string_view word) {
  // Keeps the trailing slash: "/bbs/dozey" gives "/bbs/", and substr(5) below leaves "dozey" for
  // "./dozey". With no slash, npos + 1 wraps to 0 and dir is empty.
  const std::string dir = program_path.substr(0, program_path.rfind('/') + 1);
  // Every item must be a std::string, or the braced list's type cannot be deduced.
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
