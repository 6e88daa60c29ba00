/*
 * Feeds raw bytes to dozey::CallerKeys and compares the keys that come out, first through a
 * CallerLine alone, then through the prompts of a whole TestDoor. The reader keeps state between
 * reads: after a CR it drops one LF or NUL, and it holds an ESC until the rest arrives or 0.25
 * seconds pass. Tests that split bytes over several Keys calls must therefore reuse one
 * CallerLine.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "terminal/caller_keys.h"
#include "terminal_test_kit.h"

// What the caller's terminal sends for its keys: CR, CR LF, CR NUL or a bare LF is one Enter,
// BS or DEL one erased character, an escape sequence one key that no prompt takes, whatever
// the place reads them with.

namespace {

// Built by length: a "\0" literal turned into a std::string stops at the zero byte and is empty.
const std::string kNul(1, '\0');

// The caller's keys on a line of their own.
struct CallerLine {
  // Every key the caller's bytes give, read until none waits.
  std::vector<std::string> Keys(const std::string& received) {
    link.Receive(received);
    std::vector<std::string> read;
    // An empty key means none is ready yet, so the loop can also stop while an ESC is held.
    for (std::string key = keys.Read(link); !key.empty(); key = keys.Read(link)) {
      read.push_back(key);
    }
    return read;
  }

  // Declared before keys, whose initialiser takes it, because members are built in declaration
  // order.
  FakeClock clock;
  FakeLink link;
  dozey::CallerKeys keys{clock};
};

}  // namespace

TEST(CallerKeys, EnterAndBackspaceWhateverTheTerminalSends) {
  struct Case {
    std::string received;
    std::vector<std::string> keys;
  };
  // One CR takes at most one byte with it: in "\r\n" plus NUL the LF is used up, so the NUL is a
  // key of its own.
  const std::vector<Case> cases{
      {"\r", {"\r"}},
      {"\r\n", {"\r"}},
      {"\r" + kNul, {"\r"}},
      {"a\r\nb", {"a", "\r", "b"}},
      {"\r\r\n\r" + kNul, {"\r", "\r", "\r"}},
      {"\r\n\n", {"\r", "\r"}},
      {"\r\n" + kNul, {"\r", kNul}},
      {"\n", {"\r"}},
      {"ab\ncd\n", {"a", "b", "\r", "c", "d", "\r"}},
      {"a" + kNul + "\n", {"a", kNul, "\r"}},
      {"\n\r\n", {"\r", "\r"}},
      {"\x7f", {"\b"}},
      {"\b", {"\b"}},
      {"\r\x7f", {"\r", "\b"}},
      {"\xff\r\n", {"\xff", "\r"}},
  };
  for (const Case& c : cases) {
    CallerLine line;
    EXPECT_EQ(line.Keys(c.received), c.keys) << testing::PrintToString(c.received);
  }
}

TEST(CallerKeys, TheLineFeedOfAnEnterMayComeLater) {
  CallerLine line;
  EXPECT_EQ(line.Keys("\r"), std::vector<std::string>{"\r"});
  EXPECT_EQ(line.Keys("\n"), std::vector<std::string>{});
  EXPECT_EQ(line.Keys("\n"), std::vector<std::string>{"\r"}) << "only one is dropped";
}

TEST(CallerKeys, TheSysopsEnterLeavesTheCallersLineFeedAlone) {
  TestDoor t(TestDoor::Line::Remote);
  // The console is read first; its CR must not make the reader drop the LF, or the second prompt
  // finds no key.
  t.console->Type("\r");
  t.links.link.Receive("\n");
  EXPECT_EQ(t.door.term.HotKeyPrompt("", "", ""), "\r");
  EXPECT_EQ(t.door.term.HotKeyPrompt("", "", ""), "\r") << "the caller's Enter";
}

TEST(CallerKeys, AnEscapeSequenceIsOneKey) {
  struct Case {
    std::string received;
    std::vector<std::string> keys;
  };
  // A byte that cannot continue a sequence ends it and is read afresh, so "\x1b[12\r" still gives
  // an Enter. In the overlong case ESC, [ and 30 digits are kept, and the other 70 digits and the
  // ~ are swallowed.
  const std::vector<Case> cases{
      {"\x1b[A", {"\x1b[A"}},
      {"\x1bOP", {"\x1bOP"}},
      {"x\x1b[1;5Cy", {"x", "\x1b[1;5C", "y"}},
      {"\x1b[15~\x1b[D", {"\x1b[15~", "\x1b[D"}},
      {"\x1bO2Q", {"\x1bO2Q"}},
      {"\x1b[[A", {"\x1b[[A"}},
      {"\x1b\x1b[B", {"\x1b", "\x1b[B"}},
      {"\x1bx", {"\x1b", "x"}},
      {"\x1b\r", {"\x1b", "\r"}},
      {"\x1b[12\r", {"\x1b[12", "\r"}},
      {"\x1b[" + std::string(100, '1') + "~a", {"\x1b[" + std::string(30, '1'), "a"}},
  };
  for (const Case& c : cases) {
    CallerLine line;
    EXPECT_EQ(line.Keys(c.received), c.keys) << testing::PrintToString(c.received);
  }
}

TEST(CallerKeys, ArrowKeysAnswerNoMenu) {
  TestDoor t(TestDoor::Line::Remote);
  // Up, right and left: ESC [ A, ESC [ C and ESC [ D carry the letters of menu entries.
  t.links.link.Receive("\x1b[A\x1b[C\x1bOD\x1b[1;2Db");
  EXPECT_EQ(t.door.term.HotKeyPrompt(" ", "", "AaBbCcDd"), "b");
  EXPECT_EQ(CallerBytes(t), "  \r\n");
  t.links.link.Receive("\x1b[A12\x1b[D\r");
  EXPECT_EQ(t.door.term.InputLine("", "AMOUNT: ", 0, "1234567890"), "12");
}

TEST(CallerKeys, ALoneEscapeIsTheEscapeKeyOnceNothingFollows) {
  CallerLine line;
  EXPECT_EQ(line.Keys("\x1b"), std::vector<std::string>{}) << "the rest may be on its way";
  // KeyDueIn is the time left until the held ESC counts as a key; infinity, below, means none is
  // held.
  EXPECT_DOUBLE_EQ(line.keys.KeyDueIn(), 0.25);
  line.clock.Advance(0.1);
  EXPECT_EQ(line.Keys("[C"), std::vector<std::string>{"\x1b[C"}) << "a sequence on a slow line";
  EXPECT_EQ(line.keys.KeyDueIn(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(line.Keys("\x1b"), std::vector<std::string>{});
  line.clock.Advance(0.25);
  EXPECT_EQ(line.Keys(""), std::vector<std::string>{"\x1b"}) << "nothing followed it";

  TestDoor t(TestDoor::Line::Remote);
  t.links.link.Receive("\x1b");
  EXPECT_EQ(t.door.term.HotKeyPrompt("", "", "\x1b"), "\x1b") << "the wait ends by itself";
  // As separate keys, the ESC alone would match the set and the answer would be "\x1b".
  t.links.link.Receive("\x1b[");
  EXPECT_EQ(t.door.term.HotKeyPrompt("", "", "\x1b["), "\x1b[") << "cut short, one key";
}

TEST(CallerKeys, AnAnnouncementRingsForACursorKeyAndKeepsNoneOfIt) {
  TestDoor t(TestDoor::Line::Remote);
  t.links.link.Receive("Hi\x1b[D!\n");
  EXPECT_EQ(t.door.term.TimedInputLine("", 180, 65), "Hi!");
  EXPECT_EQ(CallerBytes(t), "Hi\a!\r");
}

TEST(CallerKeys, AnAmountCorrectedWithDeleteAndEndedWithCrLf) {
  TestDoor t(TestDoor::Line::Remote);
  // The literal is split because "\x7f1" would be one hex escape. DEL takes the 5 off 35 and the 1
  // makes 31.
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
