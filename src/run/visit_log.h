#pragma once

#include <string>

namespace dozey {

struct Door;

// How a visit ended, as the log of visits names it.
enum class VisitOutcome { Home, Refused, HangUp, Time, Idle, Stop, Error };

// The log of visits that `setting` (LogFile=, not empty) names: the default name is found in
// any case, as WYRM's files are; a name the sysop gave is the file so named, as spelt.
std::string VisitLogPath(const std::string& program_dir, const std::string& setting);

// The log's line for one visit (without its date), in UTF-8: the node, the player, how it
// ended and what WYRM was given.
std::string VisitLogText(const std::string& node, const Door& door, VisitOutcome outcome);

// Appends the visit's line, after its date and time (yyyy-mm-dd hh:mm:ss), to the log of
// visits (DOZEY.LOG in the program's directory unless DOZEY.CFG names another, or none), whole
// under its lock. Called
// once the caller's line and the console are given back; a log that cannot be written is
// skipped, so it never changes how a visit ends.
void LogVisit(const std::string& node, Door& door, VisitOutcome outcome);

}  // namespace dozey
