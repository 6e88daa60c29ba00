// The way home hands the day's gains to WYRM whole and once: a caller who hangs up in the
// farewell still gets them, a day stamp the node cannot write lets nothing be credited, and one
// player on two nodes is credited by the first node home only.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"
#include "e2e/whole_visit.h"

namespace {

const std::string kSentHome =
    "Ann Lee has transfered 500 gold to your account.\r\n"
    "`b500\r\n";

bool AnyRowHas(const Screen& s, const std::string& text) {
  for (int row = 1; row <= 25; ++row) {
    if (s.Row(row).find(text) != std::string::npos) return true;
  }
  return false;
}

void Step(VisitEnds& ends, const std::string& keys, const std::string& until) {
  ends.Type(keys);
  ASSERT_TRUE(ends.ReadUntil([&](const Screen& s) { return AnyRowHas(s, until); },
                             kScreenTimeoutMs))
      << "waiting for " << until << " after " << keys << ":\n"
      << ends.Caller().Dump();
}

void ReachTheEntryPrompt(VisitEnds& ends) { Step(ends, "", kEntryPrompt); }

// From the entry prompt into the dream, all the gold in hand into the bank and all of it home
// to the player's own alias, then out of the square: the farewell stands on the screen.
void SendTheGoldHomeAndLeave(VisitEnds& ends) {
  const std::string bank_menu = "Saga Of The Grey Wyrm - Bank";
  ASSERT_NO_FATAL_FAILURE(Step(ends, "E", kSquarePrompt));
  ASSERT_NO_FATAL_FAILURE(Step(ends, "Y", bank_menu));
  ASSERT_NO_FATAL_FAILURE(Step(ends, "D", "AMOUNT:"));
  ASSERT_NO_FATAL_FAILURE(Step(ends, "1\r", "Press a key, Ann"));
  ASSERT_NO_FATAL_FAILURE(Step(ends, " ", kSquarePrompt));
  ASSERT_NO_FATAL_FAILURE(Step(ends, "Y", bank_menu));
  ASSERT_NO_FATAL_FAILURE(Step(ends, "T", "AMOUNT:"));
  ASSERT_NO_FATAL_FAILURE(Step(ends, "1\r", "And who would you like to send this to?"));
  ASSERT_NO_FATAL_FAILURE(Step(ends, "grey knight\r", "Press a key, Ann"));
  ASSERT_NO_FATAL_FAILURE(Step(ends, " ", kSquarePrompt));
  ASSERT_NO_FATAL_FAILURE(Step(ends, "Q", kFarewell));
}

// The caller of the board's connection on player 1's drop file INFO.<node>.
void WriteBoardDropFile(const HostDir& host, const std::string& node,
                        const std::string& player_number = "1") {
  DropFile drop;
  drop.player_number = player_number;
  drop.com_port = "1";
  drop.speed = "57600";
  drop.driver = "FOSSIL";
  host.Write("INFO." + node, drop.Text());
}

// How the caller goes, about a second into the three-second farewell pause.
enum class Gone { SerialLineClosed, SerialLineSighup, BoardSessionEnded, LocalTerminalClosed };

struct HangUpCase {
  const char* name;
  Gone gone;
};

void PrintTo(const HangUpCase& c, std::ostream* out) { *out << c.name; }

class HangUpInTheFarewell : public testing::TestWithParam<HangUpCase> {};

TEST_P(HangUpInTheFarewell, TheDayIsStillHandedOverAndStamped) {
  const Gone gone = GetParam().gone;
  HostDir host;
  host.WriteDayStamps(500, kInstallStamp);
  PtyPair line;
  const bool serial = gone == Gone::SerialLineClosed || gone == Gone::SerialLineSighup;
  if (serial) {
    PrepareWholeVisit(host, line.device(), "19200", "INTERNAL");
  } else {
    host.Write("DOZEY.CFG", "BoardName=Demo Board\r\n");
    host.Write("INFO.0", DropFile().Text());
    WriteBoardDropFile(host, "2");
  }
  const bool local = gone == Gone::LocalTerminalClosed;
  PtySession door(host.Door({serial ? "1" : local ? "LOCAL" : "2"}));
  std::unique_ptr<VisitEnds> ends;
  if (serial) {
    ends = std::make_unique<SerialLineEnds>(door, line);
  } else {
    ends = std::make_unique<BoardConnectionEnds>(door);
  }
  ASSERT_NO_FATAL_FAILURE(ReachTheEntryPrompt(*ends));
  ASSERT_NO_FATAL_FAILURE(SendTheGoldHomeAndLeave(*ends));

  std::this_thread::sleep_for(std::chrono::seconds(1));
  switch (gone) {
    case Gone::SerialLineClosed:
      line.HangUp();
      break;
    case Gone::SerialLineSighup:
      kill(door.pid(), SIGHUP);
      break;
    case Gone::BoardSessionEnded:
    case Gone::LocalTerminalClosed:
      door.HangUp();
      break;
  }
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));

  EXPECT_EQ(host.Read("MAIL1.DAT"), kSentHome);
  EXPECT_EQ(host.DayStamp(2), TodayNumber());
  EXPECT_TRUE(host.LockFiles().empty());
  EXPECT_FALSE(host.Exists("DEBUG.MUL"));
  if (serial) {
    // Only once the dream is handed over does the sysop see the caller has gone.
    EXPECT_TRUE(AnyRowHas(door.screen(), "(**CARRIER DROPPED**)")) << door.screen().Dump();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Callers, HangUpInTheFarewell,
    testing::Values(HangUpCase{"SerialLineClosed", Gone::SerialLineClosed},
                    HangUpCase{"SerialLineSighup", Gone::SerialLineSighup},
                    HangUpCase{"BoardSessionEnded", Gone::BoardSessionEnded},
                    HangUpCase{"LocalTerminalClosed", Gone::LocalTerminalClosed}),
    [](const auto& info) { return std::string(info.param.name); });

// The day stamp cannot be written where the player's record lies: nothing is credited, and
// the run ends through the error trap with its line in DEBUG.MUL.
TEST(UnwritableDayStamp, ASizeLimitBelowThePlayersRecordCreditsNothing) {
  HostDir host;
  host.Write("DOZEY.CFG", "BoardName=Demo Board\r\n");
  host.WriteDayStamps(500, kInstallStamp);
  // Player 2000's record lies at bytes 8000 to 8003.
  WriteBoardDropFile(host, "2", "2000");
  PtyProgram program = host.Door({"2"});
  program.file_size_limit = 4096;
  PtySession door(program);
  BoardConnectionEnds ends(door);
  ASSERT_NO_FATAL_FAILURE(ReachTheEntryPrompt(ends));
  ASSERT_NO_FATAL_FAILURE(SendTheGoldHomeAndLeave(ends));
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));

  EXPECT_FALSE(host.Exists("MAIL2000.DAT"));
  EXPECT_EQ(std::filesystem::file_size(host.File("DOZEY.DTE")), 2000u) << "left as it was";
  EXPECT_TRUE(host.LockFiles().empty());
  const std::string log = host.Read("DEBUG.MUL");
  EXPECT_NE(log.find("DOZEY.DTE"), std::string::npos) << log;
}

// What a sysop gets by installing with root's rights for a board that runs as its own user:
// a DOZEY.DTE of root's, mode 0644. Run as root, the door runs as nobody; otherwise the file
// is made read-only.
TEST(UnwritableDayStamp, AFileTheNodeCanOnlyReadCreditsNothing) {
  HostDir host;
  host.Write("DOZEY.CFG", "BoardName=Demo Board\r\n");
  host.WriteDayStamps(500, kInstallStamp);
  WriteBoardDropFile(host, "2");
  PtyProgram program = host.Door({"2"});
  if (geteuid() == 0) {
    constexpr int kNobody = 65534;
    chmod(host.path().c_str(), 0777);
    chmod(host.File("DOZEY.DTE").c_str(), 0644);
    program.uid = kNobody;
    program.gid = kNobody;
  } else {
    chmod(host.File("DOZEY.DTE").c_str(), 0444);
  }
  PtySession door(program);
  BoardConnectionEnds ends(door);
  ASSERT_NO_FATAL_FAILURE(ReachTheEntryPrompt(ends));
  ASSERT_NO_FATAL_FAILURE(SendTheGoldHomeAndLeave(ends));
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));

  EXPECT_FALSE(host.Exists("MAIL1.DAT"));
  EXPECT_EQ(host.DayStamp(2), kInstallStamp);
  EXPECT_TRUE(host.LockFiles().empty());
  const std::string log = host.Read("DEBUG.MUL");
  EXPECT_NE(log.find("DOZEY.DTE"), std::string::npos) << log;
}

// One player, two drop files, two nodes: both are let in, both send gold home, and only the
// node that comes home first credits it.
TEST(OnePlayerOnTwoNodes, OnlyTheFirstNodeHomeCredits) {
  HostDir host;
  host.Write("DOZEY.CFG", "BoardName=Demo Board\r\n");
  host.WriteDayStamps(500, kInstallStamp);
  WriteBoardDropFile(host, "2");
  WriteBoardDropFile(host, "3");
  PtySession first(host.Door({"2"}));
  PtySession second(host.Door({"3"}));
  BoardConnectionEnds first_ends(first);
  BoardConnectionEnds second_ends(second);
  ASSERT_NO_FATAL_FAILURE(ReachTheEntryPrompt(first_ends));
  ASSERT_NO_FATAL_FAILURE(ReachTheEntryPrompt(second_ends));

  ASSERT_NO_FATAL_FAILURE(SendTheGoldHomeAndLeave(first_ends));
  ExpectCleanExit(first.WaitForExit(kExitTimeoutMs));
  EXPECT_EQ(host.Read("MAIL1.DAT"), kSentHome);

  ASSERT_NO_FATAL_FAILURE(SendTheGoldHomeAndLeave(second_ends));
  ExpectCleanExit(second.WaitForExit(kExitTimeoutMs));
  EXPECT_EQ(host.Read("MAIL1.DAT"), kSentHome) << "credited once";
  EXPECT_EQ(host.DayStamp(2), TodayNumber());
  EXPECT_TRUE(host.LockFiles().empty());
}

// A WYRM directory on a file system of its own, mounted for the test and gone with it.
class SmallDisk {
 public:
  SmallDisk(const HostDir& host, const std::string& size) : path_(host.File("disk")) {
    std::filesystem::create_directory(path_);
    const std::string options = "size=" + size;
    mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(File(name), std::ios::binary) << bytes;
  }
  // Fills the disk but for `pages` free blocks.
  bool FillAllBut(unsigned long pages) const {
    struct statvfs disk {};
    if (statvfs(path_.c_str(), &disk) != 0 || disk.f_bavail <= pages) return false;
    Write("FILLER", std::string((disk.f_bavail - pages) * disk.f_bsize, 'f'));
    return statvfs(path_.c_str(), &disk) == 0 && disk.f_bavail == pages;
  }

 private:
  std::string path_;
  bool mounted_ = false;
};

// The disk fills up after the stamp file's claim: there is room for one lock file at a time
// and no more, so the first credit, to a mail file that was not there, cannot be written. The
// mail file goes again rather than stay empty, the claim is given back, and no lock is left.
TEST(FullDisk, TheFirstCreditLeavesNoEmptyMailFile) {
  HostDir host;
  SmallDisk disk(host, "64k");
  if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
  std::filesystem::create_symlink(host.File("dozey"), disk.File("dozey"));
  disk.Write("DOZEY.CFG", "BoardName=Demo Board\r\n");
  std::string stamps;
  for (int record = 0; record < 500; ++record) {
    stamps += std::string{static_cast<char>(kInstallStamp & 0xff),
                          static_cast<char>(kInstallStamp >> 8), '\0', '\0'};
  }
  disk.Write("DOZEY.DTE", stamps);
  DropFile drop;
  drop.com_port = "1";
  drop.speed = "57600";
  drop.driver = "FOSSIL";
  disk.Write("INFO.2", drop.Text());
  ASSERT_TRUE(disk.FillAllBut(1));

  PtyProgram program = host.Door({"2"});
  program.path = disk.File("dozey");
  program.working_dir = disk.File("");
  PtySession door(program);
  BoardConnectionEnds ends(door);
  ASSERT_NO_FATAL_FAILURE(ReachTheEntryPrompt(ends));
  ASSERT_NO_FATAL_FAILURE(SendTheGoldHomeAndLeave(ends));
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));

  EXPECT_FALSE(std::filesystem::exists(disk.File("MAIL1.DAT")));
  std::ifstream in(disk.File("DOZEY.DTE"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), stamps) << "as it was";
  for (const auto& entry : std::filesystem::directory_iterator(disk.File(""))) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "dozey" || name == "DOZEY.CFG" || name == "DOZEY.DTE" ||
                name == "INFO.2" || name == "FILLER" || name == "DEBUG.MUL")
        << name << " left";
  }
  std::ifstream log(disk.File("DEBUG.MUL"), std::ios::binary);
  const std::string logged(std::istreambuf_iterator<char>(log), {});
  EXPECT_NE(logged.find("MAIL1.DAT"), std::string::npos) << "the error trap's line: " << logged;
}

// WYRM died holding player 1's mail lock. Player 1's node comes home and waits the lock out;
// meanwhile player 2 comes in on another node and reaches the entry prompt without waiting for
// any lock, and the only lock taken over is the dead one.
TEST(StaleMailLock, AnotherNodesGateNeverWaitsBehindIt) {
  HostDir host;
  host.Write("DOZEY.CFG", "BoardName=Demo Board\r\n");
  host.WriteDayStamps(500, kInstallStamp);
  WriteBoardDropFile(host, "2", "1");
  WriteBoardDropFile(host, "3", "2");
  host.Write("MAIL1.DAX", "K\r\n");
  const std::string waiting = "Waiting for file access... ";

  PtySession first(host.Door({"2"}));
  BoardConnectionEnds first_ends(first);
  ASSERT_NO_FATAL_FAILURE(ReachTheEntryPrompt(first_ends));
  ASSERT_NO_FATAL_FAILURE(SendTheGoldHomeAndLeave(first_ends));
  ASSERT_TRUE(first.ReadUntil("Waiting for file access...", kScreenTimeoutMs))
      << first.screen().Dump();

  const auto started = std::chrono::steady_clock::now();
  PtySession second(host.Door({"3"}));
  BoardConnectionEnds second_ends(second);
  // The gate has let the player in once the entry dream begins; its pauses take 5.4 s more.
  ASSERT_TRUE(second.ReadUntil("You wander aimlessly", kScreenTimeoutMs))
      << second.screen().Dump();
  const std::chrono::duration<double> to_dream = std::chrono::steady_clock::now() - started;
  ASSERT_NO_FATAL_FAILURE(ReachTheEntryPrompt(second_ends));
  const std::chrono::duration<double> to_prompt = std::chrono::steady_clock::now() - started;
  first.ReadFor(0);
  EXPECT_TRUE(first.running()) << "the first node still waits for the mail lock";
  EXPECT_EQ(second.output().find(waiting), std::string::npos);
  RecordProperty("SecondsToTheEntryDream", std::to_string(to_dream.count()));
  RecordProperty("SecondsToTheEntryPrompt", std::to_string(to_prompt.count()));
  second_ends.Type("G");
  ExpectCleanExit(second.WaitForExit(kExitTimeoutMs));

  ExpectCleanExit(first.WaitForExit(60000));
  EXPECT_EQ(host.Read("MAIL1.DAT"), kSentHome);
  EXPECT_EQ(host.DayStamp(2), TodayNumber());
  EXPECT_EQ(host.DayStamp(3), TodayNumber());
  EXPECT_TRUE(host.LockFiles().empty());
  const std::string log = host.Read("DEBUG.MUL");
  const std::string taken_over = "stale lock taken over: ";
  const std::size_t first_line = log.find(taken_over);
  ASSERT_NE(first_line, std::string::npos) << log;
  EXPECT_EQ(log.find(taken_over, first_line + 1), std::string::npos) << log;
  EXPECT_NE(log.find("MAIL1.DAX"), std::string::npos) << log;
}

}  // namespace
