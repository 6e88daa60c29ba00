#include "run/visit_log.h"

#include "door/door.h"
#include "door/screen_kit.h"
#include "hostfiles/lock_file.h"
#include "hostfiles/locked_append.h"
#include "platform/files/files.h"
#include "terminal/utilities.h"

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

std::string LogPath(const std::string& program_dir, const std::string& setting) {
  if (setting.front() == '/') return setting;
  if (setting.find('/') != std::string::npos) return program_dir + setting;
  return HostPath(program_dir, setting);
}

}  // namespace

std::string VisitLogText(const std::string& node, const Door& door, VisitOutcome outcome) {
  const PlayerState& player = door.player;
  const std::string who = player.Alias.empty()
                              ? "player unknown"
                              : "player " + BareNumber(player.PlayerNumber) + " " + player.Alias;
  return "Node " + node + " " + who + ": " + OutcomeName(outcome) + ", " + HandedOver(door);
}

void LogVisit(const std::string& node, Door& door, VisitOutcome outcome) {
  const std::string& setting = door.devices.settings.LogFile;
  if (setting.empty()) return;
  try {
    const std::string text = VisitLogText(node, door, outcome);
    const std::string line = FatalErrorLine(text, door.clock.DateText(), door.clock.TimeText());
    // A terminal of its own, with no caller and no screen: the visit's is given back already.
    Terminal quiet(door.clock, door.devices.links);
    quiet.HoldOnAfterTheEnd();
    const std::string path = LogPath(door.player.ProgramDir, setting);
    // WYRM waits for the program to end: a log another node holds past a second gets its line
    // in DEBUG.MUL instead.
    if (OwnLockFreeWithinASecond(quiet, path)) {
      AppendLinesLocked(quiet, path, {line});
    } else {
      quiet.LogNotice("the log of visits is locked: " + text);
    }
  } catch (...) {
    // The visit is over and handed back already: a log that cannot be written is skipped.
  }
}

}  // namespace dozey
