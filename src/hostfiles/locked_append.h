#pragma once

#include <string>
#include <vector>

namespace dozey {

class HostFiles;
class Terminal;

// Whether appended lines must be on the disk itself before the program goes on.
enum class Durability { Cached, OnDisk };

// Appends whole lines, each ended by CR LF, to a shared file under its lock: one write, so no
// other node ever sees part of them, and all of them or none: when the file refuses some (a
// full disk, a size limit), it is cut back to its length before, or removed again when this
// append made it, still under the lock, and the failure ends the run through the error trap.
// They always begin on a line of their own: a file whose last line a power cut left without
// its line end gets that line end first. True when this append made the file.
bool AppendLinesLocked(HostFiles& files, const std::string& path,
                       const std::vector<std::string>& lines, Durability durability);
// The same on the disk, the lock waited for on the node's terminal.
void AppendLinesLocked(Terminal& term, const std::string& path,
                       const std::vector<std::string>& lines,
                       Durability durability = Durability::Cached);

}  // namespace dozey
