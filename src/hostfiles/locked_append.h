#pragma once

#include <string>
#include <vector>

namespace dozey {

class Terminal;

// Appends whole lines, each ended by CR LF, to a shared file under its lock: one write, so no
// other node ever sees part of them.
void AppendLinesLocked(Terminal& term, const std::string& path,
                       const std::vector<std::string>& lines);

}  // namespace dozey
