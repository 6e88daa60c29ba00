#pragma once

#include <string>

namespace dozey {

class Clock;

// The line DEBUG.MUL gets for a fatal error.
std::string FatalErrorLine(const std::string& error_text, const std::string& date_text,
                           const std::string& time_text);

// Appends that line, dated now, to DEBUG.MUL in the working directory of the process, or in
// the program's directory when the working directory cannot take it (the first line a run
// sends there says why). A line neither takes goes to the system log instead, with the
// reason, so that nothing is lost unsaid.
void LogErrorLine(Clock& clock, const std::string& error_text);

// The same for the error that ends a run: it goes to the system log whatever DEBUG.MUL did,
// since a sysop who never looks in DEBUG.MUL must still learn why callers are bounced.
void LogRunEndingError(Clock& clock, const std::string& error_text);

}  // namespace dozey
