/*
 * Checks whether a visit on a given node would work, without starting one, and writes each finding
 * as a local line marked OK, NOTE or WRONG. CheckNode runs the checks in a fixed order because
 * later ones lean on earlier results: the drop file fills the player record that decides which
 * line device and mail file are looked at, and the directory's trial tells the disk and
 * shared-file checks what they may claim. The verdicts go through one Report, where a single WRONG
 * settles the exit code. Exceptions caught inside a check become report lines, so the next check
 * still runs.
 */
#include "run/node_check.h"

#include <optional>
#include <vector>

#include "door/door.h"
#include "hostfiles/day_stamp_file.h"
#include "hostfiles/module_list.h"
#include "lock/held_lock.h"
#include "platform/files/any_case_names.h"
#include "platform/files/disk_kind.h"
#include "platform/files/file_age.h"
#include "platform/files/exclusive_create.h"
#include "platform/files/file_errors.h"
#include "platform/files/file_ops.h"
#include "platform/files/file_version.h"
#include "platform/files/host_path.h"
#include "platform/files/letter_case.h"
#include "platform/files/lock_look.h"
#include "platform/files/settings.h"
#include "platform/files/writable_by_others.h"
#include "platform/files/temporary_file.h"
#include "platform/line/line_device_access.h"
#include "run/drop_file.h"
#include "run/drop_file_player.h"
#include "run/visit_log.h"
#include "terminal/terminal.h"

namespace dozey {

namespace {

// OK: as a visit needs it. A note: worth knowing, but a visit works. Wrong: a visit would not.
enum class Verdict { Ok, Note, Wrong };

// Prints a finding as it comes and remembers only whether one was Wrong. A note never changes the
// result, so a check that finds something a visit can live with must use Note.
class Report {
 public:
  explicit Report(Terminal& term) : term_(term) {}

  void Say(Verdict verdict, const std::string& item, const std::string& text) {
    // Indexed by the value of Verdict, so the marks must stay in the order of its enumerators.
    // Each is padded to seven characters to line the items up.
    static constexpr const char* kMarks[] = {"OK     ", "NOTE   ", "WRONG  "};
    term_.WriteLocalLine(kMarks[static_cast<int>(verdict)] + item + ": " + text);
    if (verdict == Verdict::Wrong) wrong_ = true;
  }
  bool VisitWouldWork() const { return !wrong_; }

 private:
  Terminal& term_;
  // Set once and never cleared: a later OK cannot make up for an earlier Wrong.
  bool wrong_ = false;
};

const char* const kMendAccess =
    "Mend: let the board's account write it (its owner, or a group it is in, with umask 002)";

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string comes back. A
// path that ends in a slash gives an empty name.
std::string LastPart(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Keeps the closing slash, so a file name can be added directly: "/bbs/INFO.3" gives "/bbs/".
// Without a slash the same wrap to 0 gives an empty string.
std::string Directory(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

// Why a file a visit would write cannot be written, opening it as a visit does but adding
// nothing; a file not there yet is tried by making one beside it and removing it again.
std::optional<std::string> WhyNotWritable(const std::string& path) {
  try {
    if (StatFile(path) == FileState::Missing) {
      // Opening the missing file itself would create it and leave an empty file behind, so a
      // neighbour under a temporary name stands in for it. A failure to remove that neighbour
      // counts as not writable too.
      const std::string scratch = OwnTemporaryBeside(path);
      AppendFile(scratch).Close();
      RemoveFile(scratch);
    } else {
      AppendFile(path).Close();
    }
    // No value is the good answer here; callers test for a reason, not for success.
    return std::nullopt;
  } catch (const std::exception& error) {
    return error.what();
  }
}

// Makes, writes, reads back and removes a scratch file, and a scratch lock as a visit makes
// its locks; says whether the file's name in lower case finds it too.
struct DirectoryTrial {
  // Empty when every step passed; otherwise the first fault, with any trouble in clearing up added
  // to it.
  std::optional<std::string> failure;
  // Means something only when failure is empty, since the trial may have broken off before the
  // names were compared.
  bool ignores_case = false;
};

// Every step shares one try block, so a failed call and a result that is merely wrong, thrown here
// as a FileError, end in the same clean-up. The caller gets the outcome in the returned trial, not
// as an exception.
DirectoryTrial TryTheDirectory(const std::string& dir) {
  DirectoryTrial trial;
  const std::string scratch = OwnTemporaryBeside(dir + kDayStampFileName);
  const std::string lock = scratch + "X";
  try {
    const std::string bytes = "Dozey checks that this directory can be written\r\n";
    AppendFile file(scratch);
    file.Append(bytes);
    file.FlushToDisk();
    file.Close();
    // Read back through a fresh open after the flush and close, so a disk that accepts a write but
    // does not keep the bytes is caught here.
    if (ReadWholeFile(scratch) != bytes) throw FileError("what was written to " + scratch +
                                                         " reads back otherwise");
    // Must come while the scratch file still exists: finding it under its lower-case name is what
    // shows that the directory ignores case.
    trial.ignores_case = NamePresent(dir + LowerCase(LastPart(scratch)));
    RemoveFile(scratch);
    // False means the name was already taken. The lock's name is built from this run's own
    // temporary name, so that is a fault of the trial and not a lock to wait for.
    if (!CreateExclusive(lock, "K\r\n")) throw FileError("a scratch lock " + lock +
                                                         " was there already");
    RemoveFile(lock);
    // The removals raised no error, but the names are looked up again, because a lock that stays
    // visible after its removal would keep other nodes waiting.
    if (NamePresent(scratch) || NamePresent(lock)) {
      throw FileError("a removed scratch file is still there in " + dir);
    }
  } catch (const std::exception& error) {
    trial.failure = error.what();
    // The trial may have stopped at any step, so both names are tried. Each removal has its own
    // try block, so trouble with the lock does not keep the scratch file from being removed, and
    // the first reason stays at the front of the text.
    for (const std::string& path : {lock, scratch}) {
      try {
        RemoveFile(path);
      } catch (const FileError& left) {
        trial.failure = *trial.failure + "; " + left.what();
      }
    }
  }
  return trial;
}

// Fills `player` for the checks that follow. When the file is missing or empty the record stays as
// it was handed in, and an item that cannot be read stops the work before Alias is set; the later
// checks take an empty Alias as the sign to leave the player's mail file out.
void CheckDropFile(Report& report, const std::string& path, PlayerState& player) {
  const std::string item = LastPart(path);
  try {
    switch (StatFile(path)) {
      case FileState::Missing:
        report.Say(Verdict::Note, item,
                   "none now; WYRM writes it in " + Directory(path) +
                       " as a caller picks Dozey, so the player's own files are not checked");
        return;
      case FileState::Empty:
        report.Say(Verdict::Wrong, item,
                   "empty, so a visit would delete it and end. Mend: let WYRM write it whole");
        return;
      case FileState::HasData: break;
    }
    // Runs the same reading and name derivation as start-up needs, so a name that cannot be
    // capitalised is reported here just like a missing item.
    TakePlayerFromDropFile(ReadFileStart(path, kDropFileReadLimit), path, player);
  } catch (const std::exception& error) {
    report.Say(Verdict::Wrong, item,
               std::string(error.what()) + ". Mend: let WYRM write a whole drop file");
    return;
  }
  std::string line;
  // A rate of 0 is tested first because it means a local player whatever the driver and port say:
  // rate 0 with driver INTERNAL and port 1 is still local. CheckLineDevice makes the same test and
  // must agree with this order.
  if (player.BaudRate == 0) {
    line = "local, on the sysop's console";
  } else if (player.CommDriver == "INTERNAL") {
    line = "a serial line, COM" + player.ComPort + " at " + std::to_string(player.BaudRate);
  } else if (PortNumber(player.ComPort) >= 1) {
    line = "the board's connection on standard input and output (" + player.CommDriver +
           ", port " + player.ComPort + " at " + std::to_string(player.BaudRate) + ")";
  } else {
    line = "no line (port 0), the sysop's console only";
  }
  report.Say(Verdict::Ok, item,
             "player " + std::to_string(player.PlayerNumber) + " " + player.Alias + " (" +
                 player.RawFullName + "), " + player.MinutesLeft + " minutes, " + line + ", " +
                 (player.GraphicsMode == 3 ? "ANSI" : "plain text"));
}

void CheckLineDevice(Report& report, const Settings& settings, const PlayerState& player) {
  // Only the INTERNAL driver opens a COM device; a local player or a connection handed over by the
  // board has no device to check.
  if (player.BaudRate == 0 || player.CommDriver != "INTERNAL") return;
  const int port = PortNumber(player.ComPort);
  const std::string device = settings.ComDevice(port);
  const std::string item = "COM" + std::to_string(port) + " " + device;
  // There is no return after this finding: the device is looked at as well, so a bad speed and a
  // closed device both show in one run.
  if (!IsSerialSpeed(player.BaudRate)) {
    report.Say(Verdict::Wrong, "COM" + std::to_string(port) + " speed",
               std::to_string(player.BaudRate) +
                   " is no serial speed (300, 1200, 2400, 4800, 9600, 19200, 38400, 57600 or "
                   "115200), so a visit would end with \"Invalid Baudrate Error!\". Mend: let "
                   "WYRM write the line's speed, or 0 for a local player");
  }
  // The text is the reason, and an empty one means the device is open to this account.
  const std::string closed = WhyLineDeviceIsClosed(device);
  if (closed.empty()) {
    report.Say(Verdict::Ok, item, "this account may read and write it");
  } else {
    report.Say(Verdict::Wrong, item,
               closed + ". Mend: add the board's account to the device's group (dialout), or "
                        "name the line's device with COM" +
                   std::to_string(port) + "= in DOZEY.CFG");
  }
}

// Hands the trial back because CheckDisk takes its word on letter case from it, and
// CheckSharedFiles learns from it whether missing files can be made.
DirectoryTrial CheckDirectory(Report& report, const std::string& dir) {
  const DirectoryTrial trial = TryTheDirectory(dir);
  if (trial.failure) {
    report.Say(Verdict::Wrong, "WYRM's directory " + dir, *trial.failure + ". " + kMendAccess);
  } else {
    report.Say(Verdict::Ok, "WYRM's directory " + dir,
               "new files and locks can be made, written and removed");
  }
  return trial;
}

// The disk under WYRM's directory, and what the sysop's guide says of it.
void CheckDisk(Report& report, const std::string& dir, const DirectoryTrial& trial) {
  struct Word {
    std::string_view type;
    Verdict verdict;
    std::string_view says;
  };
  // Matched on the exact name, and before the disk's general kind is considered, so a type listed
  // here gets its own verdict even where its kind would give another.
  static constexpr Word kDisks[] = {
      {"sshfs", Verdict::Note,
       "sshfs: fit when mounted with -o dir_cache=no, at one path on every machine"},
      {"smbnetfs", Verdict::Wrong,
       "smbnetfs answers every append with an input/output error: unfit. Mend: mount the "
       "share with the kernel's cifs client"},
      {"fusefat", Verdict::Wrong,
       "fusefat cannot add to a file shorter than 512 bytes: unfit. Mend: use the kernel's "
       "vfat driver"},
      {"rclone", Verdict::Wrong,
       "rclone refuses links and its exclusive create is not proven exclusive: unfit. Mend: "
       "mount the share with the kernel's cifs client"},
      {"vfat", Verdict::Ok, "FAT: fit; locks are made by an exclusive create"},
      {"exfat", Verdict::Ok, "exFAT (the kernel's or exfat-fuse): fit; locks are made by an "
                             "exclusive create"},
      {"fuseblk", Verdict::Note,
       "a disk through FUSE (exfat-fuse, ntfs-3g): exFAT through exfat-fuse is fit; try "
       "another driver's with INSTALL, visits and UNINSTALL first"},
  };
  // After a failed trial nothing is said about letter case, since ignores_case may still hold its
  // starting value.
  const std::string cases = trial.failure ? ""
                            : trial.ignores_case
                                ? "; names ignore case"
                                : "; names keep their case (WYRM's files are found in any case)";
  try {
    const Disk disk = DiskOf(dir);
    const std::string item = "Disk " + disk.type + " at " + disk.mount_point;
    // A FUSE disk is known by its driver, the part of its type after "fuse.".
    const std::string name = disk.type.substr(disk.type.find('.') + 1);
    // A type without a dot is kept whole, as npos + 1 is 0: "fuse.sshfs" is looked up as "sshfs",
    // "vfat" as "vfat", and "ext4" matches no entry and falls through to the switch on its kind.
    for (const Word& word : kDisks) {
      if (name == word.type) {
        report.Say(word.verdict, item, std::string(word.says) + cases);
        return;
      }
    }
    switch (disk.kind) {
      case Disk::Kind::Local: report.Say(Verdict::Ok, item, "a local disk" + cases); break;
      case Disk::Kind::Share:
        report.Say(Verdict::Note, item,
                   "a network share: mount it at one path on every machine, INSTALL once" +
                       cases);
        break;
      case Disk::Kind::Fuse:
        report.Say(Verdict::Note, item,
                   "a FUSE disk Dozey was not tried on: try INSTALL, visits and UNINSTALL on "
                   "it first" +
                       cases);
        break;
    }
  } catch (const std::exception& error) {
    // Not knowing the disk does not stop a visit, and the trial of the directory has already been
    // reported by itself, so this is no more than a note.
    report.Say(Verdict::Note, "Disk", error.what());
  }
}

// The files a visit opens beside the locks the directory's trial stands for; one not there
// yet is made by the visit where the directory takes new files.
void CheckSharedFiles(Report& report, const std::string& dir, bool directory_writable,
                      const PlayerState& player) {
  std::vector<std::string> names{kDayStampFileName, "LogNow.TXT", "DarkBar.TXT"};
  // An alias shows that the drop file was read, so the number can be trusted to name a file:
  // player 12 gives MAIL12.DAT.
  if (!player.Alias.empty()) names.push_back("MAIL" + std::to_string(player.PlayerNumber) + ".DAT");
  for (const std::string& name : names) {
    const std::string path = HostPath(dir, name);
    if (!NamePresent(path)) {
      // A missing file needs no trial of its own, because the directory's trial has already made
      // and removed a new file there. The word "above" in the other branch points at
      // CheckDirectory's line, which must therefore be printed first.
      if (directory_writable) {
        report.Say(Verdict::Ok, LastPart(path), "not there yet; a visit can make it");
      } else {
        report.Say(Verdict::Wrong, LastPart(path),
                   "not there yet, and the directory cannot take it (above)");
      }
    } else if (const auto failure = WhyNotWritable(path)) {
      report.Say(Verdict::Wrong, LastPart(path), *failure + ". " + kMendAccess);
    } else {
      report.Say(Verdict::Ok, LastPart(path), "can be written");
    }
  }
}

// DEBUG.MUL and the log of visits: a visit goes on without them, so a fault is a note.
void CheckLogs(Report& report, const std::string& dir, const Settings& settings) {
  const std::string here = HostPath("./", "DEBUG.MUL");
  // The function returns a reason, so the negation reads as "can be written". The working
  // directory is tried first, and WYRM's directory only when that fails.
  if (!WhyNotWritable(here)) {
    report.Say(Verdict::Ok, "DEBUG.MUL", "the working directory takes it");
  } else if (const auto failure = WhyNotWritable(HostPath(dir, "DEBUG.MUL")); !failure) {
    report.Say(Verdict::Note, "DEBUG.MUL",
               "the working directory cannot take it, so it goes to WYRM's directory");
  } else {
    // `failure` is still in scope from the condition above, so the reason given is the one for
    // WYRM's directory, the last place tried.
    report.Say(Verdict::Note, "DEBUG.MUL",
               *failure + ": the reasons go only to the system log. " + kMendAccess);
  }
  if (settings.LogFile.empty()) {
    report.Say(Verdict::Ok, "Log of visits", "none kept (LogFile= is empty)");
    return;
  }
  const std::string log = VisitLogPath(dir, settings.LogFile);
  if (const auto failure = WhyNotWritable(log)) {
    report.Say(Verdict::Note, "Log of visits " + log,
               *failure + ": visits would go unlogged. " + kMendAccess);
  } else {
    report.Say(Verdict::Ok, "Log of visits " + log, "can be written");
  }
}

// "3 hours", as a sysop reads an age.
std::string AgeText(long long seconds) {
  struct Unit {
    long long seconds;
    const char* name;
  };
  static constexpr Unit kUnits[] = {{86400, "day"}, {3600, "hour"}, {60, "minute"}};
  for (const Unit& unit : kUnits) {
    // A unit is used from two of it upwards, so the plain plural always fits and little is lost to
    // rounding: 7199 seconds reads "119 minutes", 7200 reads "2 hours", and 119 stays "119
    // seconds".
    if (seconds >= 2 * unit.seconds) return std::to_string(seconds / unit.seconds) + " " +
                                            unit.name + "s";
  }
  return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

// The lock file `lock` of `guarded`, under each spelling that stands; true when one does.
bool SayStandingLock(Report& report, const std::string& lock, const std::string& guarded) {
  std::vector<std::string> spellings{lock};
  for (const std::string& other : OtherSpellingsPresent(lock)) spellings.push_back(other);
  bool standing = false;
  for (const std::string& spelling : spellings) {
    const std::optional<FileVersion> found = LookAtLockFile(spelling);
    // Nothing stands under this spelling; the others may still be there, so the loop goes on.
    if (!found) continue;
    standing = true;
    const long long age = SecondsSinceChanged(*found);
    // A lock made by another machine may carry a time ahead of this clock. The age is then
    // negative and is turned round for the text: -90 gives "its time 90 seconds ahead".
    const std::string made =
        age >= 0 ? "made " + AgeText(age) + " ago"
                 : "its time " + AgeText(-age) + " ahead of this machine's clock";
    report.Say(Verdict::Note, LastPart(spelling),
               "a lock on " + LastPart(guarded) + ", " + made +
                   ": a visit that needs the file waits on it, up to 36 seconds, then takes it "
                   "over. Mend: if no node and no WYRM is running, remove it");
  }
  return standing;
}

// Lock files standing now on the files a visit or INSTALL locks: a node or WYRM holds one, or
// died holding it, and its age tells which. A visit works either way; not with something
// else at a lock's name, but for the log of visits, which a visit goes on without.
void CheckStandingLocks(Report& report, const std::string& dir, const Settings& settings,
                        const PlayerState& player) {
  // The three shared files and the mail file of CheckSharedFiles, with the module list and the log
  // of visits added, as these are locked too.
  std::vector<std::string> guarded{HostPath(dir, kDayStampFileName), HostPath(dir, "LogNow.TXT"),
                                   HostPath(dir, "DarkBar.TXT"), HostPath(dir, kModuleListName)};
  if (!player.Alias.empty()) {
    guarded.push_back(HostPath(dir, "MAIL" + std::to_string(player.PlayerNumber) + ".DAT"));
  }
  const std::string log = settings.LogFile.empty() ? "" : VisitLogPath(dir, settings.LogFile);
  if (!log.empty()) guarded.push_back(log);
  bool standing = false;
  for (const std::string& path : guarded) {
    const std::string lock = LockName(path);
    try {
      // The call stands on the left of the || on purpose: the other way round, the first lock
      // found would short-circuit the rest and they would go unreported.
      standing = SayStandingLock(report, lock, path) || standing;
    } catch (const std::exception& error) {
      // Something is in the way at this lock's name, so the closing "none standing" must not be
      // printed even though no lock was recognised.
      standing = true;
      report.Say(path == log ? Verdict::Note : Verdict::Wrong, LastPart(lock),
                 std::string(error.what()) + ". Mend: remove what stands there");
    }
  }
  if (!standing) report.Say(Verdict::Ok, "Locks", "none standing");
}

void CheckSettings(Report& report, const std::string& dir) {
  try {
    // Read afresh from the directory, while the other checks use the settings already held in
    // door.devices, so a file that cannot be read now shows up here as a finding of its own.
    const Settings settings = ReadSettings(dir);
    std::string read = "BoardName=" + settings.BoardName +
                       ", IdleMinutes=" + std::to_string(settings.IdleMinutes) +
                       ", LogFile=" + settings.LogFile +
                       ", CallerCharset=" + (settings.caller_utf8 ? "UTF-8" : "CP437") +
                       ", Telnet=" + (settings.telnet ? "Yes" : "No");
    for (const auto& [port, device] : settings.com_devices) {
      read += ", COM" + std::to_string(port) + "=" + device;
    }
    const std::string item =
        NamePresent(HostPath(dir, "DOZEY.CFG")) ? "DOZEY.CFG" : "DOZEY.CFG (none, the defaults)";
    report.Say(Verdict::Ok, item, read);
  } catch (const std::exception& error) {
    report.Say(Verdict::Wrong, "DOZEY.CFG",
               std::string(error.what()) + ". Mend: let the board's account read it");
  }
}

// A neighbour who may change DOZEY.CFG or replace WYRM's files steers every node: a visit
// works, but the sysop should know.
void CheckWhoMayWrite(Report& report, const std::string& dir) {
  const std::string settings = HostPath(dir, "DOZEY.CFG");
  if (NamePresent(settings) && WritableByOthers(settings)) {
    report.Say(Verdict::Note, "DOZEY.CFG",
               "other accounts may change it. Mend: it is configuration, let the sysop alone "
               "write it (chmod go-w)");
  }
  // The OK line below speaks for the directory alone, so it can follow a note on DOZEY.CFG.
  if (WritableByOthers(dir)) {
    report.Say(Verdict::Note, "WYRM's directory " + dir,
               "other accounts may replace its files. Mend: let only the board's group write "
               "it, with the sticky bit (chmod o-w,+t)");
  } else {
    report.Say(Verdict::Ok, "Who may write", "no other account may replace WYRM's files");
  }
}

void CheckModuleList(Report& report, const std::string& dir, const std::string& executable) {
  const std::string list = HostPath(dir, kModuleListName);
  const std::string item = LastPart(list);
  const ModuleEntry entry = ThisModule(dir, executable);
  try {
    if (StatFile(list) == FileState::Missing) {
      // Wrong although the node itself may be in order: callers reach the program through this
      // list, so without an entry no visit begins.
      report.Say(Verdict::Wrong, item, "not there, so WYRM offers no module. Mend: " +
                                           entry.program + " INSTALL");
      return;
    }
    const std::vector<std::string> lines = ReadModuleList(list).lines;
    if (ListsModule(lines, entry)) {
      report.Say(Verdict::Ok, item, "lists " + entry.line);
    } else {
      report.Say(Verdict::Wrong, item,
                 "does not list " + entry.line + ". Mend: " + entry.program + " INSTALL");
    }
    // Looked for whether or not this program's own entry was found, so a list that names only
    // another copy gives both a Wrong and a note.
    for (const std::string& other : OtherCopiesListed(lines, entry)) {
      report.Say(Verdict::Note, item,
                 "also lists another program file called dozey, " + other +
                     ": WYRM offers both. Mend: UNINSTALL that one, or take out its two lines");
    }
  } catch (const std::exception& error) {
    report.Say(Verdict::Wrong, item, std::string(error.what()) + ". " + kMendAccess);
  }
}

}  // namespace

// Returns 0 when nothing was Wrong and 1 otherwise, for a caller that wants an exit code. Node "3"
// reads INFO.3.
int CheckNode(Door& door, const std::string& node) {
  Report report(door.term);
  const std::string& dir = door.devices.program_dir;
  // A record of its own, so the check leaves door.player untouched.
  PlayerState player;
  CheckDropFile(report, HostPath(dir, "INFO." + node), player);
  CheckLineDevice(report, door.devices.settings, player);
  // Has to run before the next two checks, which take its result.
  const DirectoryTrial trial = CheckDirectory(report, dir);
  CheckDisk(report, dir, trial);
  CheckSharedFiles(report, dir, !trial.failure, player);
  CheckLogs(report, dir, door.devices.settings);
  CheckStandingLocks(report, dir, door.devices.settings, player);
  CheckSettings(report, dir);
  CheckWhoMayWrite(report, dir);
  CheckModuleList(report, dir, door.devices.executable_name);
  return report.VisitWouldWork() ? 0 : 1;
}

}  // namespace dozey
