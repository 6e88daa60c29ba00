#include "hostfiles/uninstall.h"

#include <optional>
#include <string>

#include "door/door.h"
#include "hostfiles/day_stamp_file.h"
#include "hostfiles/empty_files.h"
#include "hostfiles/lock_file.h"
#include "hostfiles/module_list.h"
#include "hostfiles/set_up_screen.h"
#include "hostfiles/sysop_answers.h"
#include "platform/files/disk_flush.h"
#include "platform/files/file_ops.h"
#include "platform/files/host_path.h"
#include "platform/files/temporary_file.h"

namespace dozey {

namespace {

// Takes the module's lines out, under the list's lock; the list is read again there, so a
// change made while the sysop was deciding is kept.
void RemoveFromList(Terminal& term, const std::string& list, const ModuleEntry& entry) {
  FileLock lock(term, list);
  ModuleList read = ReadModuleList(list);
  read.lines = WithoutModule(read.lines, entry);
  RewriteModuleList(list, read);
  lock.Unlock();
}

// Asks until the answer is Y or N; the end of the input is N.
bool EraseWanted(Terminal& term, SysopAnswers& answers) {
  for (;;) {
    term.Locate(4, 1);
    term.WriteLocal("Erase dozey files? (Y/N) \x1b[K");  // a wrong answer before is wiped
    const std::optional<std::string> answer = answers.Line();
    if (!answer || *answer == "N" || *answer == "n") return false;
    if (*answer == "Y" || *answer == "y") return true;
  }
}

// Erases the file from `dir` and says so, by the name the sysop knows it by, whatever its
// spelling on disk; only once the directory is on the disk, so a power cut cannot bring back
// a file the screen calls erased.
void Erase(Terminal& term, const std::string& dir, const std::string& path,
           const std::string& known_as) {
  RemoveIfEmpty(path);
  if (HoldsData(path)) {
    RemoveFile(path);
    FlushDirectory(dir);
    term.WriteLocalLine(known_as + " - erased");
  } else {
    term.WriteLocalLine(known_as + " not found");
  }
}

}  // namespace

void UninstallModule(Door& door, SysopAnswers& answers) {
  Terminal& term = door.term;
  const std::string& dir = door.player.ProgramDir;
  const std::string list = HostPath(dir, kModuleListName);
  RemoveIfEmpty(list);
  if (!HoldsData(list)) {
    LocalLines(term, {"An error has been detected.....", "The WYRM file 3rdParty.Dat is missing...",
                      "(DOZEY must be run from the same directory as WYRM!)"});
    return;
  }
  // The one time the directory is read: what nodes killed while writing left goes.
  RemoveLeftoverTemporaries(dir);
  const ModuleEntry entry = ThisModule(dir, door.devices.executable_name);
  if (!ListsModule(ReadModuleList(list).lines, entry)) {
    LocalLines(term, {"A small problem....",
                      "dozey can't be uninstalled, 'cause it appears it isn't installed."});
    return;
  }

  ClearLocalScreen(term);
  term.Locate(3, 1);
  term.WriteLocalLine("Are you sure you want to remove dozey? (Y/N)");
  if (!answers.YesOrNo()) {
    ClearLocalScreen(term);
    return;
  }
  RemoveFromList(term, list, entry);

  ClearLocalScreen(term);
  term.WriteLocalLine("The dozey Wyrm IGM has been 'disconnected' from WYRM.");
  if (!EraseWanted(term, answers)) return;

  {
    // Running nodes write the day stamps under this lock; none is half way through then. A
    // wait for it shows at row 20, so the lines below are placed once it is taken.
    const std::string stamps = HostPath(dir, kDayStampFileName);
    FileLock lock(term, stamps);
    term.Locate(6, 1);
    Erase(term, dir, stamps, "dozey.dte");
    lock.Unlock();
  }
  // The running program's own file: the system lets it go while it still runs.
  Erase(term, dir, dir + door.devices.executable_name, door.devices.executable_name);
}

}  // namespace dozey
