#pragma once

#include <string>

namespace dozey {

class Clock;

// The line DEBUG.MUL gets for a fatal error.
std::string FatalErrorLine(const std::string& error_text, const std::string& date_text,
                           const std::string& time_text);

// Appends that line, dated now, to DEBUG.MUL in the working directory of the process, or in
// the program's directory when the working directory cannot take it.
void LogErrorLine(Clock& clock, const std::string& error_text);

}  // namespace dozey
