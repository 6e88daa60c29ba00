// A caller on the built-in serial routines (INTERNAL): COM1= points the door at one side of a
// pseudo-terminal pair, the test plays the caller on the other side and the sysop on the
// console's pseudo-terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <ctime>
#include <memory>
#include <regex>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"
#include "e2e/serial_visit.h"
#include "e2e/whole_visit.h"
#include "support/child_process.h"

namespace {

class SerialLine : public SerialVisit {
 protected:
  // Has to run before the door starts, which finds INFO.1 by its argument "1". Speed and minutes
  // are passed as text, so a test can also hand over odd values such as "600" or "0.1".
  void WriteDropFile(const std::string& speed, const std::string& minutes = "30") {
    DropFile drop;
    drop.com_port = "1";
    drop.speed = speed;
    drop.minutes = minutes;
    host.Write("INFO.1", drop.Text());
  }
};

TEST_F(SerialLine, CallerGetsTheVisitAndTheSysopSeesItToo) {
  WriteDropFile("19200");
  PtySession door(host.Door({"1"}));
  ASSERT_TRUE(line.ReadUntil("Whatever do you do, ", kScreenTimeoutMs)) << line.received();
  ASSERT_TRUE(door.ReadUntil(kEntryPrompt, kScreenTimeoutMs)) << door.screen().Dump();
  ExpectEntryDream(CallerScreen());
  ExpectEntryDream(door.screen());
  EXPECT_EQ(door.screen().Row(25), "ann lee (Grey Knight) on port 1 at 19200    30 min left");
  EXPECT_EQ(CallerScreen().Row(25), "") << "the status line is the sysop's alone";

  line.Send("E");
  ASSERT_TRUE(line.ReadUntil("Your command, ", kScreenTimeoutMs));
  // The awaited text stops before the player's name, so the rest of the prompt may still be on its
  // way. Without this pause the screen could be compared half drawn.
  line.ReadFor(200);
  ExpectTownSquare(CallerScreen(), "Demo Board");
  line.Send("Q");
  ASSERT_TRUE(line.ReadUntil("Escorting you back to Other Places on Demo Board", kScreenTimeoutMs));
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  EXPECT_EQ(host.DayStamp(2), TodayNumber());
  EXPECT_TRUE(host.LockFiles().empty());
}

TEST(SerialLineVisit, EveryPlaceLooksTheSameAtBothEnds) {
  PtyPair line;
  HostDir host;
  PrepareWholeVisit(host, line.device(), "38400", "INTERNAL");
  PtySession console(host.Door({"1"}));
  SerialLineEnds ends(console, line);
  // A fatal failure inside the walk ends only the walk. This macro ends the test too, instead of
  // waiting for the exit of a door that was left in the middle of a visit.
  ASSERT_NO_FATAL_FAILURE(WalkWholeVisit(ends));
  ExpectCleanExit(console.WaitForExit(kExitTimeoutMs));
  ExpectWholeVisitHandedOver(host);
}

TEST_F(SerialLine, ClosingTheLineDropsTheCarrier) {
  WriteDropFile("2400");
  PtySession door(host.Door({"1"}));
  ASSERT_TRUE(line.ReadUntil("Whatever do you do, ", kScreenTimeoutMs)) << line.received();
  line.HangUp();
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));

  const Screen& screen = door.screen();
  // The notice can stand on any row, so it is searched for from the top. If it is missing, the
  // loop stops at row 25 and the comparison below fails with the screen's dump. The notice is
  // centred on 80 columns: 29 blanks, 21 characters, 30 blanks.
  int row = 1;
  while (row < 25 && screen.Row(row).find("(**CARRIER DROPPED**)") == std::string::npos) ++row;
  EXPECT_EQ(screen.Text(row, 30, 21), "(**CARRIER DROPPED**)") << screen.Dump();
  EXPECT_EQ(screen.Text(row, 1, 29), std::string(29, ' '));
  EXPECT_EQ(screen.Colour(row, 30), 12);
  ExpectNothingHandedOver();
}

// A hang-up at any moment of a visit ends it at once: no credits, no stamp, no lock left.
enum class HangUpWay { CloseLine, Signal };
enum class Moment { WhileDrawing, AtTheTownSquare };

std::string Name(HangUpWay way) { return way == HangUpWay::CloseLine ? "LineClosed" : "Sighup"; }
std::string Name(Moment moment) {
  return moment == Moment::WhileDrawing ? "WhileDrawing" : "AtTheTownSquare";
}
// GoogleTest finds PrintTo by the argument's type, so it must stand in the same namespace as the
// enum. A failure then shows the name in place of a bare value.
void PrintTo(HangUpWay way, std::ostream* out) { *out << Name(way); }
void PrintTo(Moment moment, std::ostream* out) { *out << Name(moment); }

class HangUp : public SerialLine,
               public testing::WithParamInterface<std::tuple<HangUpWay, Moment>> {};

TEST_P(HangUp, HandsNothingOver) {
  const auto [way, moment] = GetParam();
  WriteDropFile("38400");
  PtySession door(host.Door({"1"}));
  // Waiting for just the first words of the dream makes the hang-up fall while the rest is still
  // being drawn. The other moment lies at a prompt, where the door waits for a key.
  if (moment == Moment::WhileDrawing) {
    ASSERT_TRUE(line.ReadUntil("You wander aimlessly", kScreenTimeoutMs)) << line.received();
  } else {
    ASSERT_TRUE(line.ReadUntil("Whatever do you do, ", kScreenTimeoutMs)) << line.received();
    line.Send("E");
    ASSERT_TRUE(line.ReadUntil("Your command, ", kScreenTimeoutMs)) << line.received();
  }
  if (way == HangUpWay::CloseLine) {
    line.HangUp();
  } else {
    // The line stays open here, so the signal alone tells the door that the caller has gone.
    kill(door.pid(), SIGHUP);
  }
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  EXPECT_NE(door.output().find("(**CARRIER DROPPED**)"), std::string::npos);
  ExpectNothingHandedOver();
}

INSTANTIATE_TEST_SUITE_P(
    Visits, HangUp,
    testing::Combine(testing::Values(HangUpWay::CloseLine, HangUpWay::Signal),
                     testing::Values(Moment::WhileDrawing, Moment::AtTheTownSquare)),
    [](const auto& info) {
      // The two names are joined, for example to LineClosedWhileDrawing. GoogleTest requires such
      // names to be unique and without blanks.
      return Name(std::get<0>(info.param)) + Name(std::get<1>(info.param));
    });

// A caller who pauses the screen with XOFF is waited for, however long; XON lets the visit go
// on, and a hang-up, a signal or the end of the caller's time still end it.
enum class PauseEnd { Xon, LineClosed, Sigterm, TimeUp };

std::string Name(PauseEnd end) {
  // There is no default case, so a compiler can warn when a new PauseEnd has no name. The return
  // after the switch covers values outside the enum.
  switch (end) {
    case PauseEnd::Xon: return "Xon";
    case PauseEnd::LineClosed: return "LineClosed";
    case PauseEnd::Sigterm: return "Sigterm";
    case PauseEnd::TimeUp: return "TimeUp";
  }
  return "";
}
void PrintTo(PauseEnd end, std::ostream* out) { *out << Name(end); }

class PausedScreen : public SerialLine, public testing::WithParamInterface<PauseEnd> {};

TEST_P(PausedScreen, WaitsWithoutASerialError) {
  const PauseEnd end = GetParam();
  // A tenth of a minute is six seconds: long enough to reach the dream and sit through the pause
  // of about 1.8 seconds checked below, short enough to run out soon after.
  WriteDropFile("38400", end == PauseEnd::TimeUp ? "0.1" : "30");
  PtySession door(host.Door({"1"}));
  ASSERT_TRUE(line.ReadUntil("You wander aimlessly", kScreenTimeoutMs)) << line.received();
  line.Send("\x13");
  // Bytes sent before the XOFF took effect may still arrive, so they are collected first and the
  // count is taken after that.
  line.ReadFor(300);
  const std::size_t held_at = line.received().size();
  // The door gets a second and a half in which it could write. Then the caller's side is read once
  // more, and the count must not have moved.
  door.ReadFor(1500);
  line.ReadFor(10);
  EXPECT_EQ(line.received().size(), held_at) << "nothing gets past the caller's XOFF";
  EXPECT_TRUE(door.running());

  switch (end) {
    case PauseEnd::Xon:
      line.Send("\x11");
      ASSERT_TRUE(line.ReadUntil("Whatever do you do, ", kScreenTimeoutMs)) << line.received();
      ASSERT_TRUE(door.ReadUntil(kEntryPrompt, kScreenTimeoutMs)) << door.screen().Dump();
      ExpectEntryDream(CallerScreen());
      line.Send("G");
      ASSERT_TRUE(line.ReadUntil(kFarewell, kScreenTimeoutMs));
      ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
      EXPECT_EQ(host.DayStamp(2), TodayNumber());
      break;
    case PauseEnd::LineClosed:
      line.HangUp();
      ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
      // The door has ended, so a timeout of 0 is enough: the text is either in what it wrote or
      // will not come.
      EXPECT_TRUE(door.ReadUntil("(**CARRIER DROPPED**)", 0)) << door.screen().Dump();
      ExpectNothingHandedOver();
      break;
    case PauseEnd::Sigterm:
      kill(door.pid(), SIGTERM);
      ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
      ExpectNothingHandedOver();
      break;
    case PauseEnd::TimeUp:
      // No key and no signal is sent in this case; the visit ends because its six seconds are
      // over.
      ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
      EXPECT_TRUE(door.ReadUntil("Time Has EXPIRED", 0)) << door.screen().Dump();
      line.ReadFor(10);
      // The caller never sent XON, so the notice reaches the console but not the line.
      EXPECT_EQ(line.received().find("Time Has EXPIRED"), std::string::npos);
      ExpectNothingHandedOver();
      break;
  }
  // Holds for all four ends: neither the pause nor what ended it may count as a failed write, on
  // the screen or in the log.
  EXPECT_EQ(door.output().find("Error Writing Character"), std::string::npos);
  EXPECT_FALSE(host.Exists("DEBUG.MUL"));
}

// A line that refuses bytes for any other reason than a pause or a hang-up (here a device
// that is no serial line at all) is still the fatal serial error.
TEST_F(SerialLine, ALineThatRefusesBytesIsTheFatalSerialError) {
  // This replaces the fixture's settings, so the board's name has to be given again. /dev/full can
  // be opened, but each write to it fails with "no space left on device", which is neither a pause
  // nor a hang-up.
  host.Write("DOZEY.CFG", "BoardName=Demo Board\r\nCOM1=/dev/full\r\n");
  WriteDropFile("38400");
  PtySession door(host.Door({"1"}));
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  EXPECT_TRUE(door.ReadUntil("Error Writing Character to Com Port.", 0)) << door.screen().Dump();
  // regex_match has to cover the whole file, so the log must hold exactly this one entry.
  EXPECT_TRUE(std::regex_match(host.Read("DEBUG.MUL"),
                               std::regex("Error Writing Character to Com Port\\.   Date >"
                                          "\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d\r\n")))
      << host.Read("DEBUG.MUL");
  ExpectNothingHandedOver();
}

INSTANTIATE_TEST_SUITE_P(Pauses, PausedScreen,
                         testing::Values(PauseEnd::Xon, PauseEnd::LineClosed, PauseEnd::Sigterm,
                                         PauseEnd::TimeUp),
                         [](const auto& info) { return Name(info.param); });

// The caller hangs up while the return to the host waits for the day stamp's lock, which
// another node holds: the stamp is still written, and the silent line is no serial fault.
class HangUpWhileTheStampWaits : public SerialLine, public testing::WithParamInterface<bool> {};

TEST_P(HangUpWhileTheStampWaits, StampIsWrittenAndNoSerialErrorIsLogged) {
  const bool let_go = GetParam();
  WriteDropFile("38400");
  PtySession door(host.Door({"1"}));
  ASSERT_TRUE(line.ReadUntil("Whatever do you do, ", kScreenTimeoutMs)) << line.received();
  // The lock is taken once the door stands at the entry prompt, so the start of the visit is not
  // held up and the return to the host is what runs into it.
  LockHolder other_node(host.File("DOZEY.DTE"));
  line.Send("G");
  // The hang-up must not come before this notice. While the visit is still going on, a lost line
  // would end it without a stamp.
  ASSERT_TRUE(line.ReadUntil("Waiting for file access... ", kScreenTimeoutMs)) << line.received();
  line.HangUp();
  // When the lock is let go after two seconds, the usual exit timeout will do. Otherwise the door
  // has to wait until it takes the lock over, about 30 + 2 * 3 = 36 seconds, which the 60000
  // milliseconds leave room for.
  if (let_go) {
    door.ReadFor(2000);
    other_node.Release();
  }
  // Thirty tests of about a second and two denial lines of about three before a take-over.
  ExpectCleanExit(door.WaitForExit(let_go ? kExitTimeoutMs : 60000));

  EXPECT_EQ(host.DayStamp(2), TodayNumber());
  // Also true after a take-over: the door removes the lock that it took from the other node.
  EXPECT_TRUE(host.LockFiles().empty());
  // The log's one line, for a take-over, names the lock taken.
  const std::string log = host.Read("DEBUG.MUL");
  EXPECT_EQ(log.find("Error Writing Character to Com Port."), std::string::npos) << log;
  // rfind from position 0 tests whether the log begins with this text. The result must be the
  // opposite of let_go: an entry after a take-over, none when the lock was released.
  EXPECT_EQ(log.rfind("stale lock taken over: " + host.File("DOZEY.DTX") + "   Date >", 0) == 0,
            !let_go)
      << log;
  EXPECT_EQ(door.output().find("Error Writing Character to Com Port."), std::string::npos);
  if (!let_go) {
    EXPECT_NE(door.output().find("Locking regardless...carry on "), std::string::npos)
        << "the sysop still sees the take-over";
  }
}

INSTANTIATE_TEST_SUITE_P(Locks, HangUpWhileTheStampWaits, testing::Bool(),
                         [](const auto& info) {
                           return std::string(info.param ? "OtherNodeLetsGo" : "LockTakenOver");
                         });

// The same while a credit step waits for the mail file's lock.
struct CreditCase {
  const char* name;
  const char* keys;  // typed ahead at the town square
  const char* mail;  // the credit lines
};

// Without this, GoogleTest would print the struct as raw bytes.
void PrintTo(const CreditCase& c, std::ostream* out) { *out << c.name; }

class HangUpWhileACreditWaits : public SerialLine,
                                public testing::WithParamInterface<CreditCase> {};

TEST_P(HangUpWhileACreditWaits, CreditsAndStampsAllTheSame) {
  WriteDropFile("38400");
  // Held from before the door starts. The visit gets as far as the town square all the same,
  // because the mail file is first needed by a credit.
  LockHolder other_node(host.File("MAIL1.DAT"));
  PtySession door(host.Door({"1"}));
  ASSERT_TRUE(line.ReadUntil("Whatever do you do, ", kScreenTimeoutMs)) << line.received();
  line.Send("E");
  ASSERT_TRUE(line.ReadUntil("Your command, ", kScreenTimeoutMs)) << line.received();
  // All keys go out in one burst, since nobody is left to type once the line is closed. The door
  // has to carry out the rest from what it has already received.
  line.Send(GetParam().keys);
  ASSERT_TRUE(line.ReadUntil("Waiting for file access... ", kScreenTimeoutMs)) << line.received();
  line.HangUp();
  // The lock stays held for two seconds after the hang-up, so the door is waiting on it while the
  // line is already dead.
  door.ReadFor(2000);
  other_node.Release();
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));

  EXPECT_EQ(host.Read("MAIL1.DAT"), GetParam().mail);
  // Unlike a hang-up in the middle of a visit, this one comes when the player has already left the
  // game, so both the credit and the stamp are due.
  EXPECT_EQ(host.DayStamp(2), TodayNumber());
  EXPECT_TRUE(host.LockFiles().empty());
  EXPECT_FALSE(host.Exists("DEBUG.MUL"));
  EXPECT_EQ(door.output().find("Error Writing Character to Com Port."), std::string::npos);
}

// GoldStep reads as: Y to the bank, D and 1 to deposit, x for the key press, Y and T and 1 to
// transfer, the alias, x again, Q to leave. HitPointStep is i for the inn, g for a room, y to
// agree and a return.
INSTANTIATE_TEST_SUITE_P(
    Locks, HangUpWhileACreditWaits,
    testing::Values(
        // All 500 gold into the bank and on to the player's own alias, then home.
        CreditCase{"GoldStep", "YD1\rxYT1\rgrey knight\rxQ",
                   "Ann Lee has transfered 500 gold to your account.\r\n`b500\r\n"},
        // A room at the inn: one hit point above the starting 20.
        CreditCase{"HitPointStep", "igy\r", "`;1\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Gives the local date in the log's form, month-day-year. That is ten characters and a terminating
// zero, which fit into the 16 bytes.
std::string TodayText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", &local);
  return text;
}

TEST_F(SerialLine, UnusableSpeedIsLoggedInTheWorkingDirectory) {
  WriteDropFile("600");
  // The door is started with node1 as its working directory while its drop file and settings stay
  // in the host directory, so the test can tell which of the two gets the log.
  const std::string node_dir = host.File("node1");
  ASSERT_EQ(mkdir(node_dir.c_str(), 0755), 0);
  PtySession door(host.Door({"1"}, node_dir));
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));

  EXPECT_TRUE(door.ReadUntil("Error Initializing Port!", 0)) << door.screen().Dump();
  const std::string log = host.Read("node1/DEBUG.MUL");
  EXPECT_TRUE(std::regex_match(
      log, std::regex("Invalid Baudrate Error!   Date >\\d\\d-\\d\\d-\\d{4} "
                      "\\d\\d:\\d\\d:\\d\\d\r\n")))
      << log;
  // The date starts at position 32: 23 characters of message, three blanks and the six of "Date
  // >".
  EXPECT_EQ(log.substr(32, 10), TodayText());
  EXPECT_FALSE(host.Exists("DEBUG.MUL")) << "the log is the working directory's";
  EXPECT_TRUE(line.received().empty()) << "the caller is sent nothing";
  ExpectNothingHandedOver();
}

// Every byte above 127 belongs to a well-formed UTF-8 character.
bool IsUtf8(const std::string& bytes) {
  // At the top of each round i stands on the first byte of a character. An empty text passes.
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    // Gives the character's length from its first byte. Bytes 0x80 to 0xC1 cannot start one and
    // give 0, so a raw 0x82 is rejected at once, while 0xC3 0xA9 is accepted as one character of
    // two bytes.
    const std::size_t length = lead < 0x80    ? 1
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC2 ? 2
                                              : 0;
    // A character cut off at the end of the text is refused here, which also keeps the inner loop
    // within the string.
    if (length == 0 || i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// A caller's terminal that shows UTF-8, on a board that does not convert.
TEST_F(SerialLine, AUtf8CallerSeesAndTypesTheLettersOfTheScreens) {
  // The fixture's settings are replaced as a whole, so the line's device must be named again
  // beside the character set.
  host.Write("DOZEY.CFG",
             "BoardName=Demo Board\r\nCOM1=" + line.device() + "\r\nCallerCharset=UTF-8\r\n");
  WriteDropFile("38400");
  PtySession door(host.Door({"1"}));
  ASSERT_TRUE(line.ReadUntil("Whatever do you do, ", kScreenTimeoutMs)) << line.received();
  line.Send("E");
  ASSERT_TRUE(line.ReadUntil("Your command, ", kScreenTimeoutMs));
  line.Send("V");
  ASSERT_TRUE(line.ReadUntil("<MORE>", kScreenTimeoutMs));
  EXPECT_NE(line.received().find("\u00bd"), std::string::npos) << "the level's half sign";
  // The blank answers <MORE>, and M is then taken as the next command.
  line.Send(" M");
  ASSERT_TRUE(line.ReadUntil("Make announcement (Y/N)?", kScreenTimeoutMs));
  line.Send("Y");
  ASSERT_TRUE(line.ReadUntil("Enter message now..blank line quits!", kScreenTimeoutMs));
  // A letter of code page 437, a Euro sign it has no place for, a broken character.
  line.Send("Caf\u00e9 \u20ac\xc3!\r\n\r\n");
  // The echo shows what was kept: the accented letter stays, the Euro sign and the lone 0xC3 are
  // dropped, and the exclamation mark after the broken character survives.
  ASSERT_TRUE(line.ReadUntil("Caf\u00e9 !", kScreenTimeoutMs)) << line.received();
  line.Send("Q");
  ASSERT_TRUE(line.ReadUntil("Escorting you back to Other Places on Demo Board", kScreenTimeoutMs));
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));

  // The accented letter is the single byte 0x82 in code page 437, where UTF-8 has two bytes.
  EXPECT_EQ(host.Read("LOGNOW.TXT").rfind("Ann announces...\r\n  Caf\x82 !\r\n", 0), 0u)
      << "the news keeps code page 437";
  EXPECT_TRUE(IsUtf8(line.received())) << "no code page 437 byte reaches the caller raw";
}

TEST_F(SerialLine, ADeviceThatCannotBeOpenedIsLoggedAsWhatItIs) {
  // The path lies in the test's own host directory, where nothing creates it, so opening it is
  // bound to fail.
  const std::string missing = host.File("ttyNONE");
  host.Write("DOZEY.CFG", "BoardName=Demo Board\r\nCOM1=" + missing + "\r\n");
  WriteDropFile("38400");
  PtySession door(host.Door({"1"}));
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  EXPECT_TRUE(door.ReadUntil("Error Initializing Port!", 0)) << door.screen().Dump();
  // The port was never opened, so the failure must not be reported as a write that went wrong. The
  // log gives the path and the system's reason instead.
  EXPECT_EQ(door.output().find("Error Writing Character"), std::string::npos);
  const std::string log = host.Read("DEBUG.MUL");
  EXPECT_TRUE(std::regex_match(log, std::regex("cannot open " + missing +
                                               ": No such file or directory   Date >"
                                               "\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d\r\n")))
      << log;
  ExpectNothingHandedOver();
}

}  // namespace
