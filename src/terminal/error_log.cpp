#include "terminal/error_log.h"

#include <optional>

#include "platform/files/file_errors.h"
#include "platform/files/file_ops.h"
#include "platform/files/host_path.h"
#include "platform/files/program_path.h"
#include "platform/process/clock.h"
#include "platform/process/system_log.h"

namespace dozey {

namespace {

// Trailing blanks pad DEBUG.MUL's lines before their date; the system log has its own.
std::string Unpadded(const std::string& text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// Once a run, WYRM's DEBUG.MUL says why the lines are there and not in the working directory.
bool working_directory_refusal_told = false;

// Appends `error_text`'s line, dated now, to DEBUG.MUL; why neither place could take it, when
// neither could.
std::optional<std::string> AppendToDebugLog(Clock& clock, const std::string& error_text) {
  const auto dated = [&clock](const std::string& text) {
    return FatalErrorLine(text, clock.DateText(), clock.TimeText()) + "\r\n";
  };
  std::string refused_here;
  try {
    AppendToFile(HostPath("./", "DEBUG.MUL"), dated(error_text));
    return std::nullopt;
  } catch (const FileError& error) {
    // A board may run its doors from a directory its nodes cannot write; WYRM's own is the
    // one place the sysop is sure to look next.
    refused_here = error.what();
  }
  try {
    const std::string told =
        working_directory_refusal_told
            ? ""
            : dated("the working directory's DEBUG.MUL cannot take this run's lines: " +
                    refused_here + "  ");
    AppendToFile(HostPath(ProgramDirectory(), "DEBUG.MUL"), told + dated(error_text));
    working_directory_refusal_told = true;
    return std::nullopt;
  } catch (const std::exception& error) {
    return error.what();
  }
}

void LogErrorLineTo(Clock& clock, const std::string& error_text, bool ends_the_run) {
  const std::optional<std::string> unlogged = AppendToDebugLog(clock, error_text);
  if (unlogged) {
    TellTheSystem(Unpadded(error_text) + " (DEBUG.MUL could not take it: " + *unlogged + ")");
  } else if (ends_the_run) {
    TellTheSystem(Unpadded(error_text));
  }
}

}  // namespace

std::string FatalErrorLine(const std::string& error_text, const std::string& date_text,
                           const std::string& time_text) {
  return error_text + " Date >" + date_text + " " + time_text;
}

void LogErrorLine(Clock& clock, const std::string& error_text) {
  LogErrorLineTo(clock, error_text, false);
}

void LogRunEndingError(Clock& clock, const std::string& error_text) {
  LogErrorLineTo(clock, error_text, true);
}

}  // namespace dozey
