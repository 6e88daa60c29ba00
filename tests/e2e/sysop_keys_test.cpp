// The sysop's keys at the console of a caller's visit on a serial line. Alt and a
// letter comes as ESC and the letter, the arrows as ESC [ A and ESC [ B, as terminals send.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"
#include "e2e/serial_visit.h"

namespace {

constexpr const char* kAltH = "\x1bh";
constexpr const char* kAltC = "\x1b" "c";
constexpr const char* kUp = "\x1b[A";
constexpr const char* kDown = "\x1b[B";

class SysopKeys : public SerialVisit {
 protected:
  // The visit on its way, the caller at the entry prompt.
  std::unique_ptr<PtySession> StartVisit(const std::string& minutes) {
    DropFile drop;
    drop.com_port = "1";
    drop.speed = "19200";
    drop.minutes = minutes;
    host.Write("INFO.1", drop.Text());
    auto door = std::make_unique<PtySession>(host.Door({"1"}));
    EXPECT_TRUE(door->ReadUntil(kEntryPrompt, kScreenTimeoutMs)) << door->screen().Dump();
    EXPECT_TRUE(line.ReadUntil("Whatever do you do, ", kScreenTimeoutMs)) << line.received();
    return door;
  }

  std::string LoggedVisit() const {
    const std::string log = host.Read("DOZEY.LOG");
    // After the date and time, yyyy-mm-dd hh:mm:ss, before the line end.
    return log.size() < 20 ? log : log.substr(20, log.find("\r\n") - 20);
  }
};

TEST_F(SysopKeys, AltHHangsTheCallerUpWithinASecondHandingNothingOver) {
  auto door = StartVisit("30");
  line.Send("E");
  ASSERT_TRUE(line.ReadUntil("Your command, ", kScreenTimeoutMs));
  const auto pressed = std::chrono::steady_clock::now();
  door->Send(kAltH);
  ExpectCleanExit(door->WaitForExit(kExitTimeoutMs));
  EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::seconds(1));
  EXPECT_NE(door->output().find("(**CARRIER DROPPED**)"), std::string::npos);
  ExpectNothingHandedOver();
  EXPECT_EQ(LoggedVisit(), "Node 1 player 1 Grey Knight: hang-up, nothing handed over");
}

TEST_F(SysopKeys, TheArrowsGiveAndTakeFiveMinutesOnTheStatusRow) {
  auto door = StartVisit("30");
  EXPECT_EQ(door->screen().Row(25), "ann lee (Grey Knight) on port 1 at 19200    30 min left");
  door->Send(kUp);
  ASSERT_TRUE(door->ReadUntil("35 min left", kScreenTimeoutMs)) << door->screen().Dump();
  door->Send(std::string(kDown) + kDown);
  ASSERT_TRUE(door->ReadUntil("25 min left", kScreenTimeoutMs)) << door->screen().Dump();
  EXPECT_EQ(CallerScreen().Row(22), "Whatever do you do, Ann") << "the caller's prompt is untouched";
  EXPECT_EQ(CallerScreen().Row(25), "") << "the status row is the sysop's alone";
  line.Send("G");
  ASSERT_TRUE(line.ReadUntil("Escorting you back", kScreenTimeoutMs));
  ExpectCleanExit(door->WaitForExit(kExitTimeoutMs));
}

TEST_F(SysopKeys, DownBelowNothingEndsTheVisitAsTheTimeLimitDoes) {
  auto door = StartVisit("8");
  door->Send(std::string(kDown) + kDown);
  ASSERT_TRUE(line.ReadUntil("Time Has EXPIRED", kScreenTimeoutMs)) << line.received();
  ExpectCleanExit(door->WaitForExit(kExitTimeoutMs));
  ExpectNothingHandedOver();
  EXPECT_EQ(LoggedVisit(), "Node 1 player 1 Grey Knight: time, nothing handed over");
}

// Two minutes before the end and one minute before, the caller's bell rings and the sysop's
// status row shows the minutes in red.
TEST_F(SysopKeys, WarningsComeAtTwoMinutesAndAtOne) {
  // Five minutes taken after the entry dream leave about 78 seconds: the first warning now,
  // the second some 18 seconds later.
  auto door = StartVisit("6.4");
  const auto bells = [this] {
    return std::count(line.received().begin(), line.received().end(), '\a');
  };
  const auto before = bells();
  door->Send(kDown);
  ASSERT_TRUE(door->ReadUntil(" 2 min left", kScreenTimeoutMs)) << door->screen().Dump();
  line.ReadFor(300);
  EXPECT_EQ(bells(), before + 1);
  EXPECT_NE(door->output().find("\x1b[0;1;31;40m  2 min left"), std::string::npos)
      << "in red";
  ASSERT_TRUE(door->ReadUntil(" 1 min left", 40000)) << door->screen().Dump();
  line.ReadFor(300);
  EXPECT_EQ(bells(), before + 2);
  line.Send("G");
  ASSERT_TRUE(line.ReadUntil("Escorting you back", kScreenTimeoutMs));
  ExpectCleanExit(door->WaitForExit(kExitTimeoutMs));
}

TEST_F(SysopKeys, ChatShowsEachSidesTextOnTheOtherAndGivesTheScreenBack) {
  auto door = StartVisit("30");
  line.Send("E");
  ASSERT_TRUE(line.ReadUntil("Your command, ", kScreenTimeoutMs));
  ASSERT_TRUE(door->ReadUntil(kSquarePrompt, kScreenTimeoutMs));
  line.ReadFor(200);
  std::vector<std::string> square;
  for (int row = 1; row <= 24; ++row) square.push_back(CallerScreen().Row(row));
  door->Send(kAltC);
  ASSERT_TRUE(line.ReadUntil("Your sysop has come to chat with you.", kScreenTimeoutMs));
  door->Send("Hello there\r");
  ASSERT_TRUE(line.ReadUntil("Hello there", kScreenTimeoutMs));
  line.Send("Hi sysop");
  ASSERT_TRUE(door->ReadUntil("Hi sysop", kScreenTimeoutMs)) << door->screen().Dump();
  line.ReadFor(200);
  EXPECT_EQ(CallerScreen().Row(3), "Hello there");
  EXPECT_EQ(CallerScreen().Row(4), "Hi sysop");
  EXPECT_EQ(door->screen().Row(3), "Hello there");
  EXPECT_EQ(door->screen().Row(4), "Hi sysop");
  // Each side in its own colour: the sysop's yellow, the caller's light cyan.
  EXPECT_NE(line.received().find("\x1b[0;1;33;40mH"), std::string::npos);
  EXPECT_NE(line.received().find("\x1b[0;1;36;40mH"), std::string::npos);

  door->Send(kAltC);
  ASSERT_TRUE(door->ReadUntil(kSquarePrompt, kScreenTimeoutMs)) << door->screen().Dump();
  line.ReadFor(500);
  const Screen& back = CallerScreen();
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(back.Row(row), square[row - 1]) << row;
  // The square's prompt takes keys again.
  line.Send("Q");
  ASSERT_TRUE(line.ReadUntil("Escorting you back", kScreenTimeoutMs));
  ExpectCleanExit(door->WaitForExit(kExitTimeoutMs));
  EXPECT_EQ(host.DayStamp(2), TodayNumber());
}

// Each side's Backspace takes back its own letters at the end of the row and stops where the
// other side's begin, on both screens.
TEST_F(SysopKeys, ChatBackspaceTakesBackOnlyWhatThatSideTyped) {
  auto door = StartVisit("30");
  door->Send(kAltC);
  ASSERT_TRUE(line.ReadUntil("Your sysop has come to chat with you.", kScreenTimeoutMs));
  const auto row_reads = [&](const std::string& text) {
    return door->ReadUntil([&](const Screen& s) { return s.Row(3) == text; }, kScreenTimeoutMs);
  };
  door->Send("ab");
  ASSERT_TRUE(row_reads("ab")) << door->screen().Dump();
  line.Send("xy");
  ASSERT_TRUE(row_reads("abxy")) << door->screen().Dump();
  door->Send("\x7f\x7f\x7f");
  line.Send("\b");
  ASSERT_TRUE(row_reads("abx")) << "the sysop's Backspace left the caller's letters alone: "
                                << door->screen().Dump();
  line.Send("\b\b\b");
  ASSERT_TRUE(row_reads("ab")) << door->screen().Dump();
  line.ReadFor(300);
  door->Send("c");
  ASSERT_TRUE(row_reads("abc")) << door->screen().Dump();
  door->Send("\x7f\x7f\x7f\x7f");
  line.Send("z");
  ASSERT_TRUE(row_reads("z")) << door->screen().Dump();
  line.ReadFor(200);
  EXPECT_EQ(CallerScreen().Row(3), "z");

  // A full row is done with, whoever filled it: terminals differ on where a Backspace at its
  // end would land.
  line.Send("\r");
  ASSERT_TRUE(door->ReadUntil([](const Screen& s) { return s.CursorRow() == 4; }, kScreenTimeoutMs))
      << door->screen().Dump();
  const std::string full(80, 'a');
  door->Send(full + "\x7f");
  door->Send("b");
  ASSERT_TRUE(door->ReadUntil([](const Screen& s) { return s.Row(5) == "b"; }, kScreenTimeoutMs))
      << door->screen().Dump();
  door->Send("\x7f\x7f");
  ASSERT_TRUE(door->ReadUntil([](const Screen& s) { return s.Row(5).empty(); }, kScreenTimeoutMs))
      << door->screen().Dump();
  line.ReadFor(200);
  EXPECT_EQ(CallerScreen().Row(4), full);
  EXPECT_EQ(door->screen().Row(4), full);
  door->Send(kAltC);
  line.Send("G");
  ASSERT_TRUE(line.ReadUntil("Escorting you back", kScreenTimeoutMs));
  ExpectCleanExit(door->WaitForExit(kExitTimeoutMs));
}

}  // namespace
