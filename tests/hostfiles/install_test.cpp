// DOZEY INSTALL on real files: what it asks, what it writes, and what it leaves alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "hostfiles/set_up_test_kit.h"
#include "platform/files/file_system_switches.h"
#include "platform/files/temporary_file.h"
#include "support/child_process.h"

namespace {

// A list of just this line holds no module, so the tests use it as the smallest list INSTALL can
// find; it is also the first line of a list INSTALL makes itself.
const std::string kComment = ";Saga of the Grey Wyrm 3rd party data file\r\n";
// This line follows the entry line directly, so a module takes two lines of the list, and
// UNINSTALL has to take both away.
const std::string kNameLine = "`0D`2ozey, `0D`2ozey, `0D`2ozey!\r\n";
const std::string kNewsEntry =
    "  `0W`2ow!\r\n"
    "  `9D`~o`!z`@e`#y  `$D`9o`~z`!e`@y  `#D`$o`9z`~e`!y`@!\r\n"
    "`.                                `2-`0=`2-`0=`2-`0=`2-\r\n";
const std::string kBarLines =
    "  `%Milo Quill:\r\n"
    "  `0What in the name of the good Dozey's going on?\r\n";

// Gives the bytes of a day stamp file in which every record holds the same day: four bytes each,
// least significant first. Day 34700 is 0x878C, so its record is 8C 87 00 00.
std::string Records(int count, std::int32_t day) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(day >> shift);
  }
  return bytes;
}

// Checks the first five rows only. Notes and warnings start below them, so a test that expects
// some, or none, looks at the later rows itself.
void ExpectInstalledScreen(const Screen& screen) {
  EXPECT_EQ(screen.Row(1), "The DOZEY Wyrm Module has been installed into the game!")
      << screen.Dump();
  EXPECT_EQ(screen.Row(2), "");
  EXPECT_EQ(screen.Row(3), "Thanks for trying DOZEY, SysOp......hope your users enjoy it.");
  EXPECT_EQ(screen.Row(4), "");
  EXPECT_EQ(screen.Row(5), "And - thanks to Milo Quill for making it possible!");
}

TEST(Install, WithoutAListAsksToMakeOneAndNoOrTheEndOfInputChangesNothing) {
  SetUpHost host;
  // None of these runs gives a Y: one refuses, one has no keys at all, and one sends keys that are
  // no answer until the input ends.
  for (const char* keys : {"n", "", "x?\r"}) {
    const Screen screen = host.Run("INSTALL", keys);
    EXPECT_EQ(screen.Row(1), "A possible error has been detected.....") << screen.Dump();
    EXPECT_EQ(screen.Row(2), "The WYRM file 3RDPARTY.DAT is missing...");
    EXPECT_EQ(screen.Row(3), "(DOZEY must be run from the same directory as Wyrm!)");
    EXPECT_EQ(screen.Row(4), "");
    EXPECT_EQ(screen.Row(5), "If we're really in your WYRM directory, may we create one (Y/N)?");
    EXPECT_EQ(host.Files().size(), 1u) << "only the program: keys '" << keys << "'";
  }
}

TEST(Install, YesMakesTheListThenInstallsIntoIt) {
  SetUpHost host;
  // The x is passed over as no answer and the Y after it counts. The command is in lower case here
  // and works the same.
  const Screen screen = host.Run("install", "xY");
  // The screen is cleared right after this word, so it has to be looked for in the raw output and
  // not on the final screen.
  EXPECT_NE(host.Output().find("\r\n\r\nCreated\r\n\x1b[2J"), std::string::npos);
  ExpectInstalledScreen(screen);

  EXPECT_EQ(host.Read("3RDPARTY.DAT"), kComment + host.EntryLine() + "\r\n" + kNameLine);
  EXPECT_EQ(host.Read("LOGNOW.TXT"), kNewsEntry);
  EXPECT_EQ(host.Read("DARKBAR.TXT"), kBarLines);
  // A new file gets 500 records, 2000 bytes. A player's record is the player number plus one, so
  // this covers the numbers 0 to 499.
  EXPECT_EQ(host.Read("DOZEY.DTE"), Records(500, 34700));
  const std::vector<std::string> names{"3RDPARTY.DAT", "DARKBAR.TXT", "DOZEY.DTE",
                                       "LOGNOW.TXT", "dozey"};
  std::vector<std::string> found;
  for (const auto& [name, bytes] : host.Files()) found.push_back(name);
  EXPECT_EQ(found, names) << "no lock or temporary file is left";
}

TEST(Install, KeepsEveryOtherLineOfTheListInOrderAndItsPermissions) {
  SetUpHost host;
  // A hand-edited line ending in a bare LF and a last line without any end count as lines.
  host.Write("3RDPARTY.DAT",
             ";comment\r\n\r\n/wyrm/other.sh *\r\n`2Other\n\r\n\r\n/wyrm/third *\r\nThird");
  // Under the common umask of 022 a new file gets 0644, so a rewritten list that did not take over
  // the old mode would show here.
  ASSERT_EQ(chmod(host.Path("3RDPARTY.DAT").c_str(), 0640), 0);
  host.Run("INSTALL", "");
  // The three blank lines are gone and every kept line now ends in CR LF. Third needs that end
  // too, or the entry would run on from it.
  EXPECT_EQ(host.Read("3RDPARTY.DAT"),
            ";comment\r\n/wyrm/other.sh *\r\n`2Other\r\n/wyrm/third *\r\nThird\r\n" +
                host.EntryLine() + "\r\n" + kNameLine);
  struct stat status {};
  ASSERT_EQ(stat(host.Path("3RDPARTY.DAT").c_str(), &status), 0);
  // The mode also holds the file's type, and the mask leaves the permission, set-id and sticky
  // bits.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST(Install, ASecondRunSaysSoAndChangesNothing) {
  SetUpHost host;
  host.Write("3RDPARTY.DAT", kComment);
  host.Run("INSTALL", "");
  const auto before = host.Files();
  const Screen screen = host.Run("INSTALL", "");
  EXPECT_EQ(screen.Row(3), "DOZEY is already installed!") << screen.Dump();
  // This compares the bytes of every file, so a second news item, more bar lines or changed day
  // stamps would fail it as well as a second entry.
  EXPECT_EQ(host.Files(), before);
}

TEST(Install, AnEntryInAnotherCaseIsNotThisModules) {
  SetUpHost host;
  // File names differ by case here, so this names another file than the program dozey, and its
  // entry stays ahead of the new one.
  const std::string other_case = host.dir() + "DOZEY *";
  host.Write("3RDPARTY.DAT", kComment + other_case + "\r\n" + kNameLine);
  const Screen screen = host.Run("INSTALL", "");
  ExpectInstalledScreen(screen);
  EXPECT_EQ(host.Read("3RDPARTY.DAT"), kComment + other_case + "\r\n" + kNameLine +
                                           host.EntryLine() + "\r\n" + kNameLine);
}

TEST(Install, ALongListLosesNoLine) {
  SetUpHost host;
  std::string list;
  // The number makes each line different, so one that is lost, doubled or moved breaks the
  // comparison.
  for (int i = 1; i <= 600; ++i) list += "/wyrm/module" + std::to_string(i) + " *\r\n";
  host.Write("3RDPARTY.DAT", list);
  host.Run("INSTALL", "");
  EXPECT_EQ(host.Read("3RDPARTY.DAT"), list + host.EntryLine() + "\r\n" + kNameLine);
}

TEST(Install, WyrmsFilesAreUsedWhateverTheCaseOfTheirNames) {
  SetUpHost host;
  host.Write("3rdparty.dat", kComment);
  host.Write("lognow.txt", "old news\r\n");
  host.Write("DarkBar.TXT", "old talk\r\n");
  host.Write("dozey.dte", Records(1, 7));
  // A lock left behind by a node that died: its name follows the list's own.
  host.Write("3rdparty.dax", "K\r\n");
  const Screen screen = host.Run("INSTALL", "");
  ExpectInstalledScreen(screen);
  // The message shows that the lock was met under its lower-case name. A look for 3RDPARTY.DAX
  // would have found no lock and said nothing.
  EXPECT_NE(host.Output().find("Locking regardless...carry on "), std::string::npos);

  const auto files = host.Files();
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  // No upper-case twin of a file was made, and the dead node's lock is gone. The order is by byte
  // value, so the capital D comes before the small letters.
  EXPECT_EQ(names, (std::vector<std::string>{"3rdparty.dat", "DarkBar.TXT", "dozey",
                                             "dozey.dte", "lognow.txt"}));
  EXPECT_EQ(files.at("3rdparty.dat"), kComment + host.EntryLine() + "\r\n" + kNameLine);
  EXPECT_EQ(files.at("lognow.txt"), "old news\r\n" + kNewsEntry);
  EXPECT_EQ(files.at("DarkBar.TXT"), "old talk\r\n" + kBarLines);
  // The single record of day 7 is overwritten and 499 more are added behind it.
  EXPECT_EQ(files.at("dozey.dte"), Records(500, 34700));
}

TEST(Install, DayStampsPastTheFiveHundredthAreKept) {
  SetUpHost host;
  host.Write("3RDPARTY.DAT", kComment);
  host.Write("DOZEY.DTE", Records(700, 46000));
  host.Run("INSTALL", "");
  // Only the first 500 records are set, and the file is not cut there: records 501 to 700, for the
  // players 500 to 699, keep day 46000.
  EXPECT_EQ(host.Read("DOZEY.DTE"), Records(500, 34700) + Records(200, 46000));
}

TEST(Install, LineEndsOfEveryKindAndTheDosEndOfFile) {
  struct Case {
    std::string list;
    std::string after;  // the list after one INSTALL, with EntryLine() standing for the entry
  };
  for (const Case& c : {
           // An old Mac editor's list: bare CRs end its lines.
           Case{";comment\r/wyrm/other *\r`2Other\r", ";comment\r\n/wyrm/other *\r\n`2Other\r\n@"},
           // What follows a Ctrl-Z is no part of the list; it stays after the list's end.
           Case{";comment\r\n\x1a", ";comment\r\n@\x1a"},
           Case{";comment\r\n\x1a/old/dozey *\r\njunk", ";comment\r\n@\x1a/old/dozey *\r\njunk"},
       }) {
    SetUpHost host;
    host.Write("3RDPARTY.DAT", c.list);
    host.Run("INSTALL", "");
    std::string after = c.after;
    // The mark stands for the entry and the name line after it. With a Ctrl-Z in the list both
    // must come before it, where the list ends.
    after.replace(after.find('@'), 1, host.EntryLine() + "\r\n" + kNameLine);
    EXPECT_EQ(host.Read("3RDPARTY.DAT"), after);
    // The second run has to find what the first one wrote. An entry put behind the Ctrl-Z would
    // not be seen, and each INSTALL would add one more.
    const Screen again = host.Run("INSTALL", "");
    EXPECT_EQ(again.Row(3), "DOZEY is already installed!") << again.Dump();
    EXPECT_EQ(host.Read("3RDPARTY.DAT"), after);
  }
}

TEST(Install, AnotherSpellingOfThisProgramsPathIsThisModule) {
  SetUpHost host;
  // The directory through a symlink, and with a "." in the path: the same program file.
  const std::string link = host.dir().substr(0, host.dir().size() - 1) + "-link";
  std::filesystem::create_directory_symlink(host.dir(), link);
  for (const std::string& spelling : {link + "/dozey", host.dir() + "./dozey"}) {
    const std::string list = kComment + spelling + " *\r\n" + kNameLine;
    host.Write("3RDPARTY.DAT", list);
    const auto before = host.Files();
    const Screen screen = host.Run("INSTALL", "");
    EXPECT_EQ(screen.Row(3), "DOZEY is already installed!") << spelling << screen.Dump();
    EXPECT_EQ(host.Files(), before);
    // Both commands have to agree on which entry is this module's, or UNINSTALL would leave behind
    // an entry that INSTALL refuses to add again.
    host.Run("UNINSTALL", "YN\r");
    EXPECT_EQ(host.Read("3RDPARTY.DAT"), kComment) << spelling;
  }
  // Another directory's program, even one file linked into both, is another module.
  std::filesystem::create_directory(host.dir() + "other");
  // A hard link gives both paths the same inode, so comparing the files alone would take them for
  // one module. The directory has to count as well.
  std::filesystem::create_hard_link(host.Path("dozey"), host.dir() + "other/dozey");
  const std::string other = kComment + host.dir() + "other/dozey *\r\n" + kNameLine;
  host.Write("3RDPARTY.DAT", other);
  host.Run("INSTALL", "");
  EXPECT_EQ(host.Read("3RDPARTY.DAT"), other + host.EntryLine() + "\r\n" + kNameLine);
  // The link is outside the host's directory, so removing that directory would not take it along.
  std::filesystem::remove(link);
}

// A share mounted at another path on another machine names the same module twice.
TEST(Install, AnotherProgramFileCalledDozeyIsInstalledBesideAndWarnedOf) {
  SetUpHost host;
  const std::string list = kComment + "/mnt/board/wyrm/DOZEY *\r\n" + kNameLine +
                           "/mnt/board/wyrm/dozeyland *\r\nOther\r\n";
  host.Write("3RDPARTY.DAT", list);
  const Screen screen = host.Run("INSTALL", "");
  ExpectInstalledScreen(screen);
  EXPECT_EQ(screen.Row(6), "");
  // The note goes by the whole name of the program and not by its case: DOZEY is named, while
  // dozeyland, which only begins alike, is not.
  EXPECT_EQ(screen.Row(7), "Note: WYRM's module list names another DOZEY too:");
  EXPECT_EQ(screen.Row(8), "  /mnt/board/wyrm/DOZEY *");
  EXPECT_EQ(screen.Row(9), "WYRM starts each one, and each install gives every player a new day.");
  EXPECT_EQ(screen.Row(10),
            "Mount WYRM's directory at the same path on every machine, and install once.");
  EXPECT_EQ(screen.Row(11), "") << screen.Dump();
  EXPECT_EQ(host.Read("3RDPARTY.DAT"), list + host.EntryLine() + "\r\n" + kNameLine);

  // Writing the list anew drops the entry, so this run installs again instead of stopping at the
  // one already there.
  host.Write("3RDPARTY.DAT", kComment);
  EXPECT_EQ(host.Run("INSTALL", "").Row(7), "") << "no other: no note";
}

// A node killed between making a temporary and renaming or linking it leaves it; nothing
// else reads the directory.
// What a power cut after "installed" keeps: the new list, not the old one brought back by a
// rename the directory never took in; every day stamp; every file the install made.
TEST(Install, EverythingItWroteIsOnTheDiskBeforeItSaysInstalled) {
  // In the first pass INSTALL has to make all four files, and the Y answers its question about the
  // list. In the second it finds them all, so there is no list to ask about.
  for (const bool found : {false, true}) {
    SetUpHost host;
    if (found) {
      for (const char* name : {"LOGNOW.TXT", "DARKBAR.TXT", "DOZEY.DTE"}) host.Write(name, "x");
      host.Write("3RDPARTY.DAT", kComment);
    }
    // The log names files by their resolved paths, so the expected text must do so too, even where
    // the temporary directory is reached through a symlink.
    const std::string dir = std::filesystem::canonical(host.dir()).string() + "/";
    file_system_switches::KeptDiskLog log;
    ExpectInstalledScreen(host.Run("INSTALL", "Y"));
    // A rename is kept only once the directory itself is flushed, so that flush must come after
    // the rename and not before it.
    EXPECT_TRUE(log.FlushedAfter("rename " + dir + "3RDPARTY.DAT", "flush " + dir))
        << (found ? "a list found" : "a list made");
    for (const char* name : {"LOGNOW.TXT", "DARKBAR.TXT", "DOZEY.DTE"}) {
      const std::string flush = "flush " + dir + name;
      EXPECT_TRUE(log.FlushedAfter("rename " + dir + "3RDPARTY.DAT", flush)) << name;
      // A file just made also needs its name kept, so a flush of the directory must follow the
      // file's own. A file that was found already had its name there.
      if (!found) {
        EXPECT_TRUE(log.FlushedAfter(flush, "flush " + dir)) << name << " made";
      }
    }
  }
}

TEST(Install, AndUninstallRemoveTheTemporariesOfDeadProcesses) {
  SetUpHost host;
  host.Write("3RDPARTY.DAT", kComment);
  for (const char* command : {"INSTALL", "UNINSTALL"}) {
    // The name carries a process that has ended, which marks the file as left behind; a temporary
    // of a running node could still be in use. Each command gets a fresh one, since INSTALL has
    // removed the first before UNINSTALL runs.
    const std::string left = dozey::TemporaryName(host.dir(), AProcessThatHasEnded());
    std::ofstream(left) << "K\r\n";
    host.Run(command, "N");
    EXPECT_FALSE(std::filesystem::exists(left)) << command;
  }
}

TEST(Install, ASymlinkedListIsRewrittenWhereItPoints) {
  SetUpHost host;
  std::filesystem::create_directory(host.dir() + "shared");
  host.Write("shared/modules.dat", kComment);
  std::filesystem::create_symlink("shared/modules.dat", host.Path("3RDPARTY.DAT"));
  host.Run("INSTALL", "");
  // A rename onto the link's own name would put a plain file in its place and leave
  // shared/modules.dat without the entry, so the rewrite has to go to the file the link points to.
  EXPECT_TRUE(std::filesystem::is_symlink(host.Path("3RDPARTY.DAT")));
  EXPECT_EQ(host.Read("shared/modules.dat"), kComment + host.EntryLine() + "\r\n" + kNameLine);
}

TEST(Install, AListThatIsALinkToNoFileIsAFileErrorNotCreated) {
  SetUpHost host;
  // The directory gone does not exist either, so the list cannot be made through the link whatever
  // the answer to the question is.
  std::filesystem::create_symlink("gone/modules.dat", host.Path("3RDPARTY.DAT"));
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(host.dir());  // where the error trap's line goes
  const Screen screen = host.Run("INSTALL", "YYY");
  // The working directory belongs to the whole process, so it is put back for the tests that
  // follow.
  std::filesystem::current_path(before);
  EXPECT_EQ(host.Output().find("Created"), std::string::npos) << host.Output();
  EXPECT_EQ(host.Status(), 1);
  // A search from position 0 matches only at the start of the row, which leaves the reason after
  // the path free.
  EXPECT_EQ(screen.Row(7).rfind("INSTALL failed: cannot create " + host.Path("3RDPARTY.DAT"), 0),
            0u)
      << screen.Dump();
  EXPECT_NE(host.Read("DEBUG.MUL").find("cannot create " + host.Path("3RDPARTY.DAT")),
            std::string::npos)
      << host.Read("DEBUG.MUL");
  // This is what Read gives for a file that is not there: the run failed before it wrote any news.
  EXPECT_EQ(host.Read("LOGNOW.TXT"), "<none>");
}

// A user who may not write the list runs INSTALL in a directory anyone may write to.
TEST(Install, AListThisUserMayNotWriteStaysAsItIs) {
  SetUpHost host;
  host.Write("3RDPARTY.DAT", kComment);
  ASSERT_EQ(chmod(host.Path("3RDPARTY.DAT").c_str(), 0444), 0);
  // In such a directory a rename over the list would succeed in spite of its mode 0444, so INSTALL
  // has to go by the list's own permission.
  ASSERT_EQ(chmod(host.dir().c_str(), 0777), 0);
  struct stat before {};
  ASSERT_EQ(stat(host.Path("3RDPARTY.DAT").c_str(), &before), 0);
  // Rights once dropped cannot be taken back, so a child drops them and the test keeps its own.
  // The group goes first, because after setuid the process may no longer change it.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The superuser may write anything: the board's user (nobody) stands in for it.
    const bool dropped = geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0);
    if (!dropped || chdir(host.dir().c_str()) != 0) _exit(2);
    host.Run("INSTALL", "");
    // Leaving this way runs no destructors, so the child does not clear away the host that the
    // parent still reads. Status 2 means the child could not get ready, 3 that INSTALL did not
    // fail as expected.
    _exit(host.Status() == 1 && host.Output().find("INSTALL failed: cannot write") !=
                                    std::string::npos
              ? 0
              : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  struct stat after {};
  ASSERT_EQ(stat(host.Path("3RDPARTY.DAT").c_str(), &after), 0);
  EXPECT_EQ(host.Read("3RDPARTY.DAT"), kComment);
  // The same inode shows that the list was not swapped for a new file with equal bytes, which
  // would have belonged to the child's user.
  EXPECT_EQ(after.st_ino, before.st_ino) << "not replaced";
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_NE(host.Read("DEBUG.MUL").find("cannot write"), std::string::npos)
      << host.Read("DEBUG.MUL");
  EXPECT_EQ(host.Read("LOGNOW.TXT"), "<none>") << "nothing announced";
}

// What lets other accounts change what every node reads, or replace WYRM's files, is said
// after the installation's lines, on a second run too.
TEST(Install, WarnsWhenOthersMayWriteTheSettingsOrReplaceWyrmsFiles) {
  struct Case {
    mode_t dir;
    mode_t settings;
    bool settings_warned;
    bool dir_warned;
  };
  const std::string settings_warning = "Warning: other accounts may change DOZEY.CFG:";
  const std::string dir_warning =
      "Warning: other accounts may replace WYRM's files in its directory:";
  // For the settings a write bit for the group or for others is enough, as in 0664 and 0646. For
  // the directory, others who may write are warned of even with the sticky bit, as in 01777, but a
  // group only without it: 02775 warns, while 03775 and 01770 do not.
  for (const Case& c : {Case{0755, 0644, false, false}, Case{03775, 0664, true, false},
                        Case{02775, 0600, false, true}, Case{01777, 0646, true, true},
                        Case{01770, 0640, false, false}}) {
    SetUpHost host;
    host.Write("3RDPARTY.DAT", kComment);
    host.Write("DOZEY.CFG", "BoardName=Grey Tower\r\n");
    ASSERT_EQ(chmod(host.Path("DOZEY.CFG").c_str(), c.settings), 0);
    ASSERT_EQ(chmod(host.dir().c_str(), c.dir), 0);
    for (const char* run : {"first", "second"}) {
      const Screen screen = host.Run("INSTALL", "");
      const std::string out = host.Output();
      EXPECT_EQ(out.find(settings_warning) != std::string::npos, c.settings_warned)
          << std::oct << c.dir << " " << c.settings << " " << run << "\n" << screen.Dump();
      EXPECT_EQ(out.find(dir_warning) != std::string::npos, c.dir_warned)
          << std::oct << c.dir << " " << c.settings << " " << run << "\n" << screen.Dump();
    }
    ASSERT_EQ(chmod(host.dir().c_str(), 0755), 0);
  }
  SetUpHost host;
  host.Write("3RDPARTY.DAT", kComment);
  host.Write("DOZEY.CFG", "");
  ASSERT_EQ(chmod(host.Path("DOZEY.CFG").c_str(), 0666), 0);
  const Screen screen = host.Run("INSTALL", "");
  ExpectInstalledScreen(screen);
  EXPECT_EQ(screen.Row(6), "");
  EXPECT_EQ(screen.Row(7), settings_warning);
  EXPECT_EQ(screen.Row(8), "  " + host.Path("DOZEY.CFG"));
  EXPECT_EQ(screen.Row(9), "It is configuration: let the sysop alone write it (chmod go-w).");
  // An empty row here shows that no second warning follows, as mode 0666 is on the settings alone.
  EXPECT_EQ(screen.Row(10), "");
}

TEST(Install, RunAsTheSuperuserWhatItMakesBelongsToTheDirectorysOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only the superuser gives files away";
  SetUpHost host;
  host.Write("DARKBAR.TXT", "old talk\r\n");  // found, not made: it stays the superuser's
  // The two ids differ from each other and from 0, so an owner and group that were swapped, or
  // left as the superuser's, would show.
  ASSERT_EQ(chown(host.dir().c_str(), 4242, 4343), 0);
  host.Run("INSTALL", "Y");
  for (const char* name : {"3RDPARTY.DAT", "LOGNOW.TXT", "DOZEY.DTE"}) {
    struct stat status {};
    ASSERT_EQ(stat(host.Path(name).c_str(), &status), 0) << name;
    EXPECT_EQ(status.st_uid, 4242u) << name;
    EXPECT_EQ(status.st_gid, 4343u) << name;
  }
  // INSTALL adds its lines to this file, but hands over only the files it made itself.
  struct stat bar {};
  ASSERT_EQ(stat(host.Path("DARKBAR.TXT").c_str(), &bar), 0);
  EXPECT_EQ(bar.st_uid, 0u);
  EXPECT_EQ(host.Read("DARKBAR.TXT"), "old talk\r\n" + kBarLines);
}

}  // namespace
