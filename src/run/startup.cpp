#include "run/startup.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "door/door.h"
#include "door/screen_frame.h"
#include "hostfiles/empty_files.h"
#include "hostfiles/install.h"
#include "hostfiles/sysop_answers.h"
#include "hostfiles/uninstall.h"
#include "platform/process/descriptor.h"
#include "platform/files/file_errors.h"
#include "platform/files/file_ops.h"
#include "platform/files/host_path.h"
#include "platform/files/program_path.h"
#include "platform/files/letter_case.h"
#include "platform/process/signal_flags.h"
#include "platform/process/system_log.h"
#include "run/daily_gate.h"
#include "run/drop_file.h"
#include "run/drop_file_player.h"
#include "run/node_check.h"
#include "run/return_to_host.h"
#include "run/usage_text.h"
#include "run/visit_log.h"
#include "terminal/error_log.h"
#include "terminal/text.h"

namespace dozey {

namespace {

// What INSTALL or UNINSTALL that could not do its work exits with, and a check that found
// what would stop a visit.
constexpr int kSetUpFailed = 1;
constexpr int kCheckFailed = 1;

constexpr std::string_view kCheckWord = "--CHECK";

bool CheckAsked(const std::string& tail) {
  return tail.rfind(kCheckWord, 0) == 0 &&
         (tail.size() == kCheckWord.size() || tail[kCheckWord.size()] == ' ');
}

// The node the command tail names, as its drop file's name ends; empty when it names none.
std::string NodeOfTail(const std::string& tail) {
  std::string node;
  if (tail.find("LOCAL") != std::string::npos) node = "0";
  const std::string trimmed = Trim(tail);
  if (!trimmed.empty() && trimmed.back() >= '0' && trimmed.back() <= '9') node = trimmed.back();
  return node;
}

// On the board's own connection the caller is on standard input and output, so the sysop's
// console has no screen of its own.
bool OnTheBoardsConnection(const PlayerState& player) {
  return player.BaudRate != 0 && player.CommDriver != "INTERNAL" &&
         PortNumber(player.ComPort) >= 1;
}

std::int32_t TimeLimitSeconds(const std::string& minutes_left) {
  const double seconds = std::round(LeadingNumber(minutes_left) * 60.0);
  // A limit past the 32-bit range is no limit at all rather than a wrapped one.
  return static_cast<std::int32_t>(
      std::clamp(seconds, 0.0, static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

void Visit(Door& door, const std::string& drop_file_path) {
  PlayerState& player = door.player;
  RemoveIfEmpty(drop_file_path);
  TakePlayerFromDropFile(ReadFileStart(drop_file_path, kDropFileReadLimit), drop_file_path,
                         player);
  door.term.SetTimeLimit(TimeLimitSeconds(player.MinutesLeft));
  door.term.SetIdleLimit(door.devices.settings.IdleMinutes * 60);
  if (player.GraphicsMode == 3) door.term.AnsiEnabled = true;

  door.term.AttachConsole(OnTheBoardsConnection(player) ? MakeNullConsole()
                                                        : door.devices.open_console());
  LocalStatusLine(door);
  door.term.OpenConnection(player.BaudRate, player.ComPort, player.CommDriver);
  DailyVisitGate(door);
  if (!door.term.RunEnded()) ReturnToHost(door);
}

// The error trap's one line for the sysop, in the working directory's DEBUG.MUL and the
// system log.
void LogTrappedError(Clock& clock, const std::string& what) {
  try {
    LogRunEndingError(clock, what + "  ");
  } catch (...) {
    // Not even the clock's texts could be had: there is nobody left to tell.
  }
}

// INSTALL and UNINSTALL (`word`): the sysop's console only, before any line is opened. The
// sysop or a script that ran it learns of a failure from the screen and the exit status.
int SetUp(Door& door, void (*routine)(Door&, SysopAnswers&), std::string_view word) {
  std::unique_ptr<Console> console = door.devices.open_set_up_console();
  if (door.devices.started_elsewhere) {
    door.term.AttachConsole(std::move(console));
    ShowSetUpElsewhere(door.term, door.player.ProgramDir + door.devices.executable_name, word);
    return 0;
  }
  // The terminal owns the console from here on; the answers read its keys.
  SysopAnswers answers(door.term, door.clock, *console);
  door.term.AttachConsole(std::move(console));
  try {
    routine(door, answers);
  } catch (const std::exception& error) {
    LogTrappedError(door.clock, error.what());
    door.term.WriteLocalLine("");
    door.term.WriteLocalLine(std::string(word) + " failed: " + error.what());
    return kSetUpFailed;
  }
  return 0;
}

std::unique_ptr<Console> OpenUsageConsole(Door& door) {
  return door.devices.open_usage_console ? door.devices.open_usage_console()
                                         : door.devices.open_console();
}

// `node` is set once the run is a visit.
int Run(Door& door, const std::string& command_tail, std::string& node) {
  const std::string tail = UpperCase(command_tail);
  if (tail == "--VERSION" || tail == "-V") {
    door.term.AttachConsole(OpenUsageConsole(door));
    ShowVersion(door.term);
    return 0;
  }
  if (CheckAsked(tail)) {
    door.term.AttachConsole(OpenUsageConsole(door));
    const std::string checked = NodeOfTail(tail.substr(kCheckWord.size()));
    if (checked.empty()) {
      door.term.WriteLocalLine("Name the node to check: DOZEY --CHECK <node>, 0 to 9 or LOCAL");
      return kCheckFailed;
    }
    return CheckNode(door, checked);
  }
  door.term.WriteLocal("\x1b[2J");
  door.random.Seed(door.clock.SecondsSinceMidnight());
  door.player.ProgramDir = door.devices.program_dir;
  door.player.BoardName = door.devices.settings.BoardName;

  const bool help = tail == "--HELP" || tail == "-H";
  if (tail.empty() || help) {
    door.term.AttachConsole(OpenUsageConsole(door));
    ShowUsageText(door.term, help);
    return 0;
  }
  if (tail.find("UNINSTALL") != std::string::npos) {
    return SetUp(door, UninstallModule, "UNINSTALL");
  }
  if (tail.find("INSTALL") != std::string::npos) {
    return SetUp(door, InstallModule, "INSTALL");
  }
  // A command tail that names no node is no visit: the run ends as if nothing had happened.
  node = NodeOfTail(tail);
  if (node.empty()) return 0;
  NameNodeForTheSystem(node);
  Visit(door, HostPath(door.player.ProgramDir, "INFO." + node));
  return 0;
}

VisitOutcome OutcomeOf(VisitEnd::Cause cause) {
  switch (cause) {
    case VisitEnd::Cause::HangUp: return VisitOutcome::HangUp;
    case VisitEnd::Cause::Time: return VisitOutcome::Time;
    case VisitEnd::Cause::Idle: return VisitOutcome::Idle;
    case VisitEnd::Cause::Error: return VisitOutcome::Error;
    case VisitEnd::Cause::Stop:
    case VisitEnd::Cause::None: break;
  }
  return VisitOutcome::Stop;
}

VisitOutcome WentHome(const Door& door) {
  return door.record.refused ? VisitOutcome::Refused : VisitOutcome::Home;
}

}  // namespace

int RunDozey(const std::string& command_tail, Devices& devices) {
  Door door(devices);
  int status = 0;
  std::string node;
  VisitOutcome outcome = VisitOutcome::Error;
  try {
    status = Run(door, command_tail, node);
    outcome = WentHome(door);
  } catch (const DoorExit&) {
    // A hang-up, the end of the caller's time, a stop signal: routine ends, nothing to log.
    // A caller who hangs up once the farewell is out has been seen home all the same; a stop
    // signal there is still a stop, though the way home hands the dream over first.
    const VisitEnd::Cause cause = door.term.EndCause();
    outcome = door.record.farewell && cause == VisitEnd::Cause::HangUp ? WentHome(door)
                                                                       : OutcomeOf(cause);
  } catch (const std::exception& error) {
    // The error trap: whatever went wrong, the visit ends quietly and the host carries on.
    LogTrappedError(door.clock, error.what());
  } catch (...) {
    LogTrappedError(door.clock, "unexpected error");
  }
  try {
    door.term.Shutdown();
  } catch (...) {
  }
  if (!node.empty()) LogVisit(node, door, outcome);
  return status;
}

int RunOnThisMachine(int argc, char** argv) {
  OpenClosedStandardDescriptors();
  auto clock = MakeSystemClock();
  try {
    InstallSignalHandlers();
    std::string tail;
    for (int i = 1; i < argc; ++i) {
      if (i > 1) tail += ' ';
      tail += argv[i];
    }
    auto random = MakeRandomSource();
    const std::string program_dir = ProgramDirectory();
    // A check says itself what is wrong with DOZEY.CFG; any other run cannot go on without it.
    Settings settings;
    try {
      settings = ReadSettings(program_dir);
    } catch (const FileError&) {
      if (!CheckAsked(UpperCase(tail))) throw;
    }
    // What lies past the settings' bound was never read: the sysop hears of it.
    if (!settings.left_unread.empty()) LogErrorLine(*clock, settings.left_unread + "  ");
    auto links = MakeLinkOpener(settings);
    Devices devices{*clock,      *links,   *random,          MakeLocalConsole,
                    program_dir, settings, MakeSetUpConsole, ExecutableName()};
    const bool by_bare_name = argc > 0 && std::string_view(argv[0]).find('/') == std::string_view::npos;
    devices.open_usage_console = MakeUsageConsole;
    devices.started_elsewhere = by_bare_name && !IsWorkingDirectory(program_dir);
    return RunDozey(tail, devices);
  } catch (const std::exception& error) {
    // Before the run began: the program's own directory or DOZEY.CFG could not be read.
    LogTrappedError(*clock, error.what());
  } catch (...) {
    LogTrappedError(*clock, "unexpected error");
  }
  return 0;
}

}  // namespace dozey
