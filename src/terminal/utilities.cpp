#include "terminal/utilities.h"

#include "platform/process/clock.h"
#include "platform/files/files.h"

namespace dozey {

std::string FatalErrorLine(const std::string& error_text, const std::string& date_text,
                           const std::string& time_text) {
  return error_text + " Date >" + date_text + " " + time_text;
}

void LogErrorLine(Clock& clock, const std::string& error_text) {
  const std::string line =
      FatalErrorLine(error_text, clock.DateText(), clock.TimeText()) + "\r\n";
  try {
    AppendToFile(HostPath("./", "DEBUG.MUL"), line);
  } catch (const FileError&) {
    // A board may run its doors from a directory its nodes cannot write; WYRM's own is the
    // one place the sysop is sure to look next.
    try {
      AppendToFile(HostPath(ProgramDirectory(), "DEBUG.MUL"), line);
      return;
    } catch (const FileError&) {
    }
    throw;
  }
}

}  // namespace dozey
