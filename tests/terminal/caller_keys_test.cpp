#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal_test_kit.h"

// What the caller's terminal sends for Enter and Backspace: CR, CR LF or CR NUL is one Enter,
// BS or DEL one erased character, whatever the place reads them with.

namespace {

const std::string kNul(1, '\0');

// Every key the caller's bytes give, read until none waits.
std::vector<std::string> RemoteKeys(TestDoor& t, const std::string& received) {
  t.links.link.Receive(received);
  std::vector<std::string> keys;
  for (std::string key = t.door.term.GetKey(); !key.empty(); key = t.door.term.GetKey()) {
    keys.push_back(key);
  }
  return keys;
}

}  // namespace

TEST(CallerKeys, EnterAndBackspaceWhateverTheTerminalSends) {
  struct Case {
    std::string received;
    std::vector<std::string> keys;
  };
  const std::vector<Case> cases{
      {"\r", {"\r"}},
      {"\r\n", {"\r"}},
      {"\r" + kNul, {"\r"}},
      {"a\r\nb", {"a", "\r", "b"}},
      {"\r\r\n\r" + kNul, {"\r", "\r", "\r"}},
      {"\r\n\n", {"\r", "\n"}},
      {"\r\n" + kNul, {"\r", kNul}},
      {"\n", {"\n"}},
      {"a" + kNul + "\n", {"a", kNul, "\n"}},
      {"\x7f", {"\b"}},
      {"\b", {"\b"}},
      {"\r\x7f", {"\r", "\b"}},
      {"\xff\r\n", {"\xff", "\r"}},
  };
  for (const Case& c : cases) {
    TestDoor t(TestDoor::Line::Remote);
    EXPECT_EQ(RemoteKeys(t, c.received), c.keys) << testing::PrintToString(c.received);
  }
}

TEST(CallerKeys, TheLineFeedOfAnEnterMayComeLater) {
  TestDoor t(TestDoor::Line::Remote);
  EXPECT_EQ(RemoteKeys(t, "\r"), std::vector<std::string>{"\r"});
  EXPECT_EQ(RemoteKeys(t, "\n"), std::vector<std::string>{});
  EXPECT_EQ(RemoteKeys(t, "\n"), std::vector<std::string>{"\n"}) << "only one is dropped";
}

TEST(CallerKeys, TheSysopsEnterLeavesTheCallersLineFeedAlone) {
  TestDoor t(TestDoor::Line::Remote);
  t.console->Type("\r");
  EXPECT_EQ(RemoteKeys(t, "\n"), (std::vector<std::string>{"\r", "\n"}));
}

TEST(CallerKeys, AnAmountCorrectedWithDeleteAndEndedWithCrLf) {
  TestDoor t(TestDoor::Line::Remote);
  t.links.link.Receive("35\x7f" "1\r\n7\r" + kNul);
  EXPECT_EQ(t.door.term.InputLine("", "AMOUNT: ", 0, "1234567890"), "31");
  EXPECT_EQ(CallerBytes(t), "\r\nAMOUNT:  35\b \b1\r");
  EXPECT_EQ(t.door.term.InputLine("", "", 0, ""), "7") << "the line feed ended no line";
}

TEST(CallerKeys, AnAnnouncementTypedWithCrLfRingsNoBell) {
  TestDoor t(TestDoor::Line::Remote);
  t.links.link.Receive("Hellp\x7fo\r\n\r\n");
  EXPECT_EQ(t.door.term.TimedInputLine("", 180, 65), "Hello");
  EXPECT_EQ(t.door.term.TimedInputLine("", 180, 65), "") << "the blank line that ends it";
  EXPECT_EQ(CallerBytes(t), "Hellp\b \bo\r\r");
  EXPECT_EQ(LocalBytes(t), "Hellp\b \bo\r\r");
}
