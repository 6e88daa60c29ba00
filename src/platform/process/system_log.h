#pragma once

#include <string>

namespace dozey {

// Lines for the sysop that the program's own logs cannot be trusted with go to the system:
// the system log (ident "dozey", where journald takes it on systemd machines), and standard
// error when that is not the caller's line. Each line names the node once it is known.
void NameNodeForTheSystem(const std::string& node);
void TellTheSystem(const std::string& text);

// Standard error leads somewhere other than the caller's line: not the same file, socket or
// terminal as standard input or output. On a pty door it is the caller's screen; on many
// boards it is the board's own log.
bool StandardErrorStandsApart();

}  // namespace dozey
