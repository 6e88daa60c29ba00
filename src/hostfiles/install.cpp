#include "hostfiles/install.h"

#include <string>
#include <string_view>
#include <vector>

#include "door/door.h"
#include "hostfiles/day_number.h"
#include "hostfiles/day_stamp_file.h"
#include "hostfiles/empty_files.h"
#include "hostfiles/lock_file.h"
#include "hostfiles/module_list.h"
#include "hostfiles/news_entries.h"
#include "hostfiles/set_up_screen.h"
#include "hostfiles/sysop_answers.h"
#include "platform/files/disk_flush.h"
#include "platform/files/exclusive_create.h"
#include "platform/files/file_errors.h"
#include "platform/files/file_ops.h"
#include "platform/files/host_path.h"
#include "platform/files/record_file.h"
#include "platform/files/replace_file.h"
#include "platform/files/temporary_file.h"
#include "platform/files/writable_by_others.h"

namespace dozey {

namespace {

constexpr long kStampedPlayers = 500;

// Offers to make the list when it is missing; true once there is one.
bool ListFound(Terminal& term, const std::string& dir, SysopAnswers& answers) {
  for (;;) {
    const std::string list = HostPath(dir, kModuleListName);
    RemoveIfEmpty(list);
    if (HoldsData(list)) return true;
    LocalLines(term, {"A possible error has been detected.....",
                      "The WYRM file 3RDPARTY.DAT is missing...",
                      "(DOZEY must be run from the same directory as Wyrm!)", "",
                      "If we're really in your WYRM directory, may we create one (Y/N)?"});
    if (!answers.YesOrNo()) return false;
    FileLock lock(term, list);
    // Made in one step, and only where no list has appeared meanwhile.
    if (CreateExclusive(list, std::string(kModuleListComment) + "\r\n")) {
      GiveToOwnerOfDirectory(list, dir);
    } else if (StatFile(list) == FileState::Missing) {
      // The name is taken, yet there is no list: a symlink to nowhere. Never say "Created".
      throw FileError("cannot create " + list + ": the name is a link to no file");
    }
    lock.Unlock();
    LocalLines(term, {"", "Created"});
    ClearLocalScreen(term);
  }
}

// Adds the module's two lines, the list's empty lines dropped; false when it is listed
// already. Read and written under one lock, so nothing can come in between.
bool AddedToList(Terminal& term, const std::string& list, const ModuleEntry& entry) {
  FileLock lock(term, list);
  ModuleList read = ReadModuleList(list);
  if (ListsModule(read.lines, entry)) return false;
  read.lines.push_back(entry.line);
  read.lines.emplace_back(kModuleNameLine);
  RewriteModuleList(list, read);
  lock.Unlock();
  return true;
}

// Records 1 to 500 get a day long gone, so every player may dream; records past them are
// left as they are. Running nodes write the file under its lock, so this does too. All of it
// is on the disk, and a new file's name in the directory, before the sysop reads "installed".
void StampEveryPlayer(Terminal& term, const std::string& dir) {
  const std::string stamps = HostPath(dir, kDayStampFileName);
  const std::int32_t long_ago = DayNumber(1995, 1, 1);
  FileLock lock(term, stamps);
  const bool made = StatFile(stamps) == FileState::Missing;
  for (long record = 1; record <= kStampedPlayers; ++record) {
    WriteRecord32(stamps, record, long_ago);
  }
  FlushFile(stamps);
  if (made) FlushDirectoryOfFile(stamps);
  lock.Unlock();
}

// The files of WYRM's that the installation makes rather than finds. Made by the superuser,
// they are handed to the owner of WYRM's directory, so the board's user can still write them.
class FilesMadeHere {
 public:
  explicit FilesMadeHere(const std::string& dir) : dir_(dir) {
    for (const std::string_view name : {"LogNow.TXT", "DarkBar.TXT", "DOZEY.DTE"}) {
      const std::string path = HostPath(dir, name);
      if (StatFile(path) == FileState::Missing) missing_.push_back(path);
    }
  }

  void GiveAway() const {
    for (const std::string& path : missing_) GiveToOwnerOfDirectory(path, dir_);
  }

 private:
  std::string dir_;
  std::vector<std::string> missing_;
};

// Said after the installation's own lines, which begin on a cleared screen.
void WarnOfOtherCopies(Terminal& term, const std::vector<std::string>& others) {
  if (others.empty()) return;
  LocalLines(term, {"", "Note: WYRM's module list names another DOZEY too:"});
  for (const std::string& other : others) term.WriteLocalLine("  " + other);
  LocalLines(term, {"WYRM starts each one, and each install gives every player a new day.",
                    "Mount WYRM's directory at the same path on every machine, and install once."});
}

// Said last: what lets other accounts change what every node reads or where it writes.
void WarnOfWritableSetUp(Terminal& term, const std::string& dir) {
  const std::string settings = HostPath(dir, "DOZEY.CFG");
  if (StatFile(settings) != FileState::Missing && WritableByOthers(settings)) {
    LocalLines(term, {"", "Warning: other accounts may change DOZEY.CFG:", "  " + settings,
                      "It is configuration: let the sysop alone write it (chmod go-w)."});
  }
  if (WritableByOthers(dir)) {
    LocalLines(term, {"", "Warning: other accounts may replace WYRM's files in its directory:",
                      "  " + dir,
                      "Let only the board's group write it, with the sticky bit: chmod o-w,+t"});
  }
}

}  // namespace

void InstallModule(Door& door, SysopAnswers& answers) {
  Terminal& term = door.term;
  const std::string& dir = door.player.ProgramDir;
  if (!ListFound(term, dir, answers)) return;
  // The one time the directory is read: what nodes killed while writing left goes.
  RemoveLeftoverTemporaries(dir);

  const ModuleEntry entry = ThisModule(dir, door.devices.executable_name);
  const std::string list = HostPath(dir, kModuleListName);
  const std::vector<std::string> others = OtherCopiesListed(ReadModuleList(list).lines, entry);
  const FilesMadeHere made(dir);
  if (!AddedToList(term, list, entry)) {
    ClearLocalScreen(term);
    term.Locate(3, 1);
    term.WriteLocalLine("DOZEY is already installed!");
    WarnOfWritableSetUp(term, dir);
    return;
  }
  AppendInstallationEntries(term, dir);
  StampEveryPlayer(term, dir);
  made.GiveAway();

  ClearLocalScreen(term);
  LocalLines(term, {"The DOZEY Wyrm Module has been installed into the game!", "",
                    "Thanks for trying DOZEY, SysOp......hope your users enjoy it.", "",
                    "And - thanks to Milo Quill for making it possible!"});
  WarnOfOtherCopies(term, others);
  WarnOfWritableSetUp(term, dir);
}

}  // namespace dozey
