#include "run/visit_log.h"

#include "door/door.h"
#include "door/screen_kit.h"
#include "hostfiles/lock_file.h"
#include "hostfiles/locked_append.h"
#include "platform/files/host_path.h"
#include "platform/files/settings.h"
#include "platform/line/cp437.h"
#include "terminal/error_log.h"

namespace dozey {

namespace {

const char* OutcomeName(VisitOutcome outcome) {
  switch (outcome) {
    case VisitOutcome::Home: return "home";
    case VisitOutcome::Refused: return "refused";
    case VisitOutcome::HangUp: return "hang-up";
    case VisitOutcome::Time: return "time";
    case VisitOutcome::Idle: return "idle";
    case VisitOutcome::Stop: return "stopped";
    case VisitOutcome::Error: break;
  }
  return "error";
}

// The credits the way home wrote, as the player's mail shows them, and the announcement.
std::string HandedOver(const Door& door) {
  std::string given;
  const auto add = [&given](const std::string& item) {
    given += (given.empty() ? "" : ", ") + item;
  };
  if (door.record.credited) {
    const DreamSelf& self = door.self;
    if (self.TransferGold > 0) add(BareNumber(self.TransferGold) + " gold");
    if (self.HitPoints > 20) add(BareNumber(self.HitPoints - 20) + " hit points");
    if (self.Experience > 5) add(BareNumber(self.Experience - 5) + " experience");
    if (self.Charm > 0) add(BareNumber(self.Charm) + " charm");
    if (self.SkillRaises > 0) add(BareNumber(self.SkillRaises) + " skill points");
  }
  if (door.record.announced) add("an announcement");
  return given.empty() ? "nothing handed over" : given;
}

// mm-dd-yyyy and hh:mm:ss as a Linux log dates its lines: yyyy-mm-dd hh:mm:ss, which sorts.
std::string LogDate(const std::string& date_text, const std::string& time_text) {
  return date_text.substr(6) + "-" + date_text.substr(0, 5) + " " + time_text;
}

// The drop file's names are code page 437; the log is UTF-8 text, with no control bytes.
std::string Utf8Text(const std::string& cp437) {
  std::string text;
  for (const char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte != 127) text += Utf8Encode(Cp437Character(byte));
  }
  return text;
}

void TellOfTheLineNotLogged(Clock& clock, const std::string& why, const std::string& text) {
  try {
    LogErrorLine(clock, "the log of visits cannot take the line (" + why + ")" +
                            (text.empty() ? "" : ": " + text) + "  ");
  } catch (...) {
    // Not even the clock's texts could be had: there is nobody left to tell.
  }
}

}  // namespace

std::string VisitLogPath(const std::string& program_dir, const std::string& setting) {
  if (setting.front() == '/') return setting;
  if (setting == Settings().LogFile) return HostPath(program_dir, setting);
  return program_dir + setting;
}

std::string VisitLogText(const std::string& node, const Door& door, VisitOutcome outcome) {
  const PlayerState& player = door.player;
  const std::string who = player.Alias.empty()
                              ? "player unknown"
                              : "player " + BareNumber(player.PlayerNumber) + " " + player.Alias;
  return Utf8Text("Node " + node + " " + who + ": " + OutcomeName(outcome) + ", " +
                  HandedOver(door));
}

void LogVisit(const std::string& node, Door& door, VisitOutcome outcome) {
  const std::string& setting = door.devices.settings.LogFile;
  if (setting.empty()) return;
  std::string text;
  try {
    text = VisitLogText(node, door, outcome);
    const std::string line = LogDate(door.clock.DateText(), door.clock.TimeText()) + " " + text;
    // A terminal of its own, with no caller and no screen: the visit's is given back already.
    Terminal quiet(door.clock, door.devices.links);
    quiet.HoldOnToTheEnd();
    const std::string path = VisitLogPath(door.player.ProgramDir, setting);
    // WYRM waits for the program to end: a log another node holds past a second gets its line
    // in DEBUG.MUL instead.
    if (OwnLockFreeWithinASecond(quiet, path)) {
      AppendLinesLocked(quiet, path, {line});
    } else {
      quiet.LogNotice("the log of visits is locked: " + text);
    }
  } catch (const std::exception& error) {
    // The visit is over and handed back already: a log that cannot be written changes nothing
    // of it, but the sysop learns why it lacks the line, and the line itself.
    TellOfTheLineNotLogged(door.clock, error.what(), text);
  } catch (...) {
    // No error (the quiet terminal's own end): nothing to tell of.
  }
}

}  // namespace dozey
