// DOZEY UNINSTALL on real files: the list loses exactly this module, and the module's files
// go only when the sysop says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "hostfiles/set_up_test_kit.h"
#include "platform/files/file_system_switches.h"
#include "terminal/terminal_test_kit.h"

namespace {

// The second line of this module's entry in the list, which has to go together with the entry
// line.
const std::string kNameLine = "`0D`2ozey, `0D`2ozey, `0D`2ozey!\r\n";

class Uninstall : public testing::Test {
 protected:
  Uninstall() {
    // Another module's entry follows this one's, and an empty line stands between.
    list_before_ = ";list\r\n\r\n" + host.EntryLine() + "\r\n" + kNameLine +
                   "/wyrm/other *\r\n`2Other\r\n";
    host.Write("3RDPARTY.DAT", list_before_);
    host.Write("DOZEY.DTE", std::string(2000, '\x01'));
  }

  // The empty line before the entry goes with it, while the comment line and the other module stay
  // byte for byte.
  void ExpectRemovedFromTheList() {
    EXPECT_EQ(host.Read("3RDPARTY.DAT"), ";list\r\n/wyrm/other *\r\n`2Other\r\n");
  }

  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    // The search resumes one byte after each match, so overlapping matches would count too.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
      ++n;
    }
    return n;
  }

  SetUpHost host;
  std::string list_before_;
};

TEST_F(Uninstall, NoOrTheEndOfInputAtTheFirstQuestionChangesNothing) {
  const auto before = host.Files();
  // In "xn" the x is no answer and is passed over before the n; with "" the input ends at once.
  for (const char* keys : {"xn", ""}) {
    host.Run("UNINSTALL", keys);
    EXPECT_NE(host.Output().find("\x1b[3;1HAre you sure you want to remove dozey? (Y/N)\r\n"),
              std::string::npos);
    EXPECT_EQ(host.Output().substr(host.Output().size() - 4), "\x1b[2J") << "cleared at the end";
    EXPECT_EQ(host.Files(), before) << "keys '" << keys << "'";
  }
}

TEST_F(Uninstall, YesThenNoTakesItOutOfTheListAndKeepsItsFiles) {
  // The first question takes a single key, so y needs no Enter. The second takes a line, so N is
  // followed by one.
  const Screen screen = host.Run("UNINSTALL", "yN\r");
  EXPECT_EQ(screen.Row(1), "The dozey Wyrm IGM has been 'disconnected' from WYRM.")
      << screen.Dump();
  EXPECT_EQ(screen.Row(4), "Erase dozey files? (Y/N) N");
  ExpectRemovedFromTheList();
  EXPECT_TRUE(host.Files().count("DOZEY.DTE"));
  EXPECT_TRUE(host.Files().count("dozey"));
}

TEST_F(Uninstall, YesThenYesErasesTheDayStampsAndTheProgram) {
  // A script's answers, one a line: the line end after the first is no answer to the second.
  const Screen screen = host.Run("UNINSTALL", "Y\rY\r");
  // Had the line end after the first Y counted as an empty answer, the question would have been
  // asked twice.
  EXPECT_EQ(Count(host.Output(), "Erase dozey files?"), 1);
  EXPECT_EQ(screen.Row(4), "Erase dozey files? (Y/N) Y") << screen.Dump();
  EXPECT_EQ(screen.Row(6), "dozey.dte - erased");
  EXPECT_EQ(screen.Row(7), "dozey - erased");
  ExpectRemovedFromTheList();
  EXPECT_EQ(host.Files().size(), 1u) << "only the list is left";
}

// What a power cut after the uninstall keeps: the list without the module, not the old one
// brought back by a rename the directory never took in, and no file the screen called erased.
TEST_F(Uninstall, TheListAndTheErasuresAreOnTheDiskBeforeTheScreenSaysSo) {
  const std::string dir = std::filesystem::canonical(host.dir()).string() + "/";
  const std::string names = "flush " + dir;
  {
    file_system_switches::KeptDiskLog log;
    host.Run("UNINSTALL", "yN\r");
    ExpectRemovedFromTheList();
    // The rename alone is not enough: the directory has to be flushed after it for the new list to
    // last.
    EXPECT_TRUE(log.FlushedAfter("rename " + dir + "3RDPARTY.DAT", names));
  }
  // The first run took the module out of the list, so the entry is put back for the second. The
  // files are still there, since that run was answered N.
  host.Write("3RDPARTY.DAT", list_before_);
  // Started after the list is put back, so this log holds the second run only.
  file_system_switches::KeptDiskLog log;
  host.Run("UNINSTALL", "Y\rY\r");
  const std::string stamps = "remove " + dir + "DOZEY.DTE";
  const std::string program = "remove " + dir + "dozey";
  std::vector<std::string> seen;
  for (const std::string& entry : log.entries()) {
    // Other events of the run are left out; only the two removals and the directory's flushes
    // matter for the order.
    if (entry == stamps || entry == program || entry == names) seen.push_back(entry);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{names, stamps, names, program, names}))
      << "the list's rename, then each erasure, each taken in by the directory";
}

TEST_F(Uninstall, TheEraseQuestionIsAskedAgainUntilYOrN) {
  const Screen screen = host.Run("UNINSTALL", "Y\rmaybe\r\ry\r");
  // "maybe" and the empty line are no answers, so the question comes three times: once for each of
  // them and once for y.
  EXPECT_EQ(Count(host.Output(), "Erase dozey files?"), 3);
  EXPECT_EQ(screen.Row(4), "Erase dozey files? (Y/N) y") << "an earlier answer is wiped";
  EXPECT_EQ(screen.Row(6), "dozey.dte - erased");
}

TEST_F(Uninstall, AnAnswerWithoutEnterAtTheEndOfInputErasesNothing) {
  // The first Y is taken as a key and removes the entry. The second is never ended by Enter, so it
  // does not count and the files stay.
  host.Run("UNINSTALL", "YY");
  ExpectRemovedFromTheList();
  EXPECT_TRUE(host.Files().count("DOZEY.DTE"));
  EXPECT_TRUE(host.Files().count("dozey"));
}

TEST_F(Uninstall, FilesNamedAsTheyAreOnDiskOrNotFound) {
  std::filesystem::remove(host.Path("DOZEY.DTE"));
  host.Write("dozey.dte", "");  // an empty file counts as missing, and goes
  // The run finds the file under its lower-case name, although the fixture had made it in upper
  // case.
  const Screen screen = host.Run("UNINSTALL", "YY\r");
  EXPECT_EQ(screen.Row(6), "dozey.dte not found") << screen.Dump();
  EXPECT_EQ(screen.Row(7), "dozey - erased");
  // Reported as not found, the empty file is gone all the same: only the list remains.
  EXPECT_EQ(host.Files().size(), 1u);
}

TEST_F(Uninstall, AMissingListOrAMissingEntryIsSaidAndNothingChanges) {
  struct Case {
    const char* list;
    const char* line1;
    const char* line2;
  };
  // No list and an empty list give the same message. The third list has an entry, but its path is
  // not this host's, so the module counts as not installed.
  for (const Case& c : {
           Case{nullptr, "An error has been detected.....",
                "The WYRM file 3rdParty.Dat is missing..."},
           Case{"", "An error has been detected.....", "The WYRM file 3rdParty.Dat is missing..."},
           Case{"/WYRM/DOZEY *\r\n", "A small problem....",
                "dozey can't be uninstalled, 'cause it appears it isn't installed."},
       }) {
    std::filesystem::remove(host.Path("3RDPARTY.DAT"));
    if (c.list != nullptr) host.Write("3RDPARTY.DAT", c.list);
    // Taken after the case's list is in place, so that the list itself is part of what must not
    // change.
    const auto before = host.Files();
    const Screen screen = host.Run("UNINSTALL", "YY\r");
    EXPECT_EQ(screen.Row(1), c.line1) << screen.Dump();
    EXPECT_EQ(screen.Row(2), c.line2);
    // Tells "An error" from "A small problem" by the second letter: the hint about the directory
    // follows only when the list is missing.
    if (c.line1[1] == 'n') {
      EXPECT_EQ(screen.Row(3), "(DOZEY must be run from the same directory as WYRM!)");
    }
    auto after = before;
    // A list of no bytes is removed by the run, so it is taken out of the expected files.
    if (c.list != nullptr && *c.list == '\0') after.erase("3RDPARTY.DAT");
    EXPECT_EQ(host.Files(), after);
  }
}

TEST_F(Uninstall, ALongListLosesOnlyThisModule) {
  std::string others;
  // The 600 lines come to 11,292 bytes, and the module's entry stands after them all.
  for (int i = 1; i <= 600; ++i) others += "/wyrm/module" + std::to_string(i) + " *\r\n";
  // "last" follows the name line directly, so removing one line too many would take it as well.
  host.Write("3RDPARTY.DAT", others + host.EntryLine() + "\r\n" + kNameLine + "last\r\n");
  host.Run("UNINSTALL", "YN\r");
  EXPECT_EQ(host.Read("3RDPARTY.DAT"), others + "last\r\n");
}

TEST_F(Uninstall, AWaitForTheDayStampLockLeavesTheLinesInTheirRows) {
  const ScratchDirectory cwd;  // where the take-over is logged
  // DOZEY.DTX is the lock of DOZEY.DTE. Nobody will remove it, so the run has to wait and then
  // take it over.
  host.Write("DOZEY.DTX", "K\r\n");  // left by a node that died
  const Screen screen = host.Run("UNINSTALL", "YY\r");
  EXPECT_NE(host.Output().find("Locking regardless...carry on "), std::string::npos);
  // The erasure lines stand in rows 6 and 7, as they do in a run without a wait.
  EXPECT_EQ(screen.Row(6), "dozey.dte - erased") << screen.Dump();
  EXPECT_EQ(screen.Row(7), "dozey - erased");
  EXPECT_EQ(screen.Row(20), "");
  // The lock that was taken over is gone too, not just the module's files.
  EXPECT_EQ(host.Files().size(), 1u);
}

}  // namespace
