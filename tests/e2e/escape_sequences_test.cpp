// Every kind of escape sequence a terminal sends, typed at the entry dream's question, at the
// bank's amount and at the announcement line, by the caller on the serial line and by the
// sysop at the console of a local visit: none of it answers a prompt or lands in a line, and
// nothing of it reaches the news. Pasted text is typed text.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"

namespace {

// What a terminal sends of its own accord: titles and other strings, mouse reports, the
// markers of an empty paste.
const std::string kTerminalsOwn =
    "\x1b]0;Enter the realm\a"
    "\x1b]2;E 12\x1b\\"
    "\x1bP1$r0;E\x1b\\"
    "\x1bXE\x1b\\"
    "\x1b^E\x1b\\"
    "\x1b_E1\x1b\\"
    "\x1b[M E!"
    "\x1b[200~\x1b[201~";

// Keys no prompt takes, and replies shaped like them: each is one key.
const std::string kCallersKeys =
    "\x1b[A\x1b[1;5C\x1b[15~\x1bOP\x1b[[A\x1b[12;40R\x1b[<0;12;5M";
constexpr std::size_t kCallersKeyCount = 7;

// The sysop's Alt and a key is a PC key of its own, too.
const std::string kSysopsAltKeys = "\x1bq\x1b" "1\x1b!";

const std::string kNewsSeparator = "`.                                `2-`0=`2-`0=`2-`0=`2-\r\n";

constexpr int kQuietMs = 700;  // well past the caller's pause after an ESC

// The end the keys are typed at, and every byte the door has sent to it.
struct TypingEnd {
  std::function<void(std::string_view)> type;
  std::function<void(int)> read_for;
  std::function<const std::string&()> received;

  // True once `text` has come since the last keys were typed.
  bool Arrives(std::string_view text) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kScreenTimeoutMs);
    while (received().find(text, typed_at) == std::string::npos) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      read_for(50);
    }
    return true;
  }
  void Type(std::string_view keys) {
    read_for(0);
    typed_at = received().size();
    type(keys);
  }
  // Once the prompt has come and the door has settled, `keys` typed there bring `answer`
  // and nothing more while the door is left alone for a while; false when the prompt never
  // came.
  bool ExpectAnswerAt(std::string_view prompt, std::string_view keys, std::string_view answer,
                      const char* where) {
    if (!Arrives(prompt)) return false;
    read_for(300);
    Type(keys);
    read_for(kQuietMs);
    // Its first bytes are enough to tell what went wrong.
    EXPECT_EQ(received().substr(typed_at, 160), answer) << where;
    return true;
  }

  std::size_t typed_at = 0;
};

TypingEnd CallerOn(PtyPair& line) {
  return {[&line](std::string_view keys) { line.Send(keys); },
          [&line](int ms) { line.ReadFor(ms); },
          [&line]() -> const std::string& { return line.received(); }};
}

TypingEnd SysopAt(PtySession& console) {
  return {[&console](std::string_view keys) { console.Send(keys); },
          [&console](int ms) { console.ReadFor(ms); },
          [&console]() -> const std::string& { return console.output(); }};
}

class EscapeSequences : public testing::Test {
 protected:
  void SetUp() override {
    host.Write("DOZEY.CFG", "BoardName=Demo Board\r\nCOM1=" + line.device() + "\r\n");
    host.WriteDayStamps(500, kInstallStamp);
  }

  // The entry question, an amount of 7 deposited, an announcement of one line: at each, the
  // sequences do nothing; a key's sequence at the announcement rings as `ring` says.
  void VisitTypingSequences(TypingEnd& end, const std::string& sequences,
                            const std::string& ring) {
    ASSERT_TRUE(end.ExpectAnswerAt("Whatever do you do, ", sequences, "", "the entry question"));
    end.Type("E");
    ASSERT_TRUE(end.Arrives("Your command, "));

    end.Type("Y");
    ASSERT_TRUE(end.Arrives("Your command, "));
    end.Type("D");
    ASSERT_TRUE(end.ExpectAnswerAt("AMOUNT: ", sequences, "", "the bank's amount"));
    end.Type("7\r");
    ASSERT_TRUE(end.Arrives("Done!"));
    ASSERT_TRUE(end.Arrives("Press a key, "));
    EXPECT_NE(end.received().find("AMOUNT:  7\r"), std::string::npos) << "7 and nothing else";
    end.Type(" ");
    ASSERT_TRUE(end.Arrives("Your command, "));

    end.Type("M");
    ASSERT_TRUE(end.Arrives("Make announcement (Y/N)?"));
    end.Type("Y");
    ASSERT_TRUE(end.ExpectAnswerAt("Enter message now..blank line quits!", sequences, ring,
                                   "the announcement line"));
    end.Type("Hi \x1b[200~pasted\x1b[201~\r\r");
    ASSERT_TRUE(end.Arrives("Your command, "));
    EXPECT_EQ(host.Read("LOGNOW.TXT"), "Ann announces...\r\n  Hi pasted\r\n" + kNewsSeparator);

    end.Type("Q");
    ASSERT_TRUE(end.Arrives(kFarewell));
  }

  void WriteDropFile(const std::string& com_port) {
    DropFile drop;
    drop.com_port = com_port;
    drop.speed = com_port == "0" ? "0" : "38400";
    host.Write(com_port == "0" ? "INFO.0" : "INFO.1", drop.Text());
  }

  PtyPair line;
  HostDir host;
};

TEST_F(EscapeSequences, FromTheCallerDoNothingAtAnyPrompt) {
  WriteDropFile("1");
  PtySession console(host.Door({"1"}));
  TypingEnd caller = CallerOn(line);
  ASSERT_NO_FATAL_FAILURE(VisitTypingSequences(caller, kTerminalsOwn + kCallersKeys,
                                               std::string(kCallersKeyCount, '\a')));
  ExpectCleanExit(console.WaitForExit(kExitTimeoutMs));
  EXPECT_EQ(host.DayStamp(2), TodayNumber());
}

TEST_F(EscapeSequences, FromTheSysopsKeyboardDoNothingAtAnyPrompt) {
  WriteDropFile("0");
  PtySession console(host.Door({"LOCAL"}));
  TypingEnd sysop = SysopAt(console);
  // The Up arrow, first of the callers' keys, is the sysop's own: five minutes more.
  const std::string keys = kCallersKeys.substr(3);
  // The bell is the caller's; a local visit has none to ring.
  ASSERT_NO_FATAL_FAILURE(
      VisitTypingSequences(sysop, kTerminalsOwn + keys + kSysopsAltKeys, ""));
  ExpectCleanExit(console.WaitForExit(kExitTimeoutMs));
  EXPECT_EQ(host.DayStamp(2), TodayNumber());
}

// The sysop's Alt and a key is the PC's two-byte key, so the announcement line rings for it
// as for F1; the bell is heard at the caller's end.
TEST_F(EscapeSequences, TheSysopsAltAndAKeyRingsAtTheAnnouncement) {
  WriteDropFile("1");
  PtySession console(host.Door({"1"}));
  TypingEnd caller = CallerOn(line);
  TypingEnd sysop = SysopAt(console);
  ASSERT_TRUE(caller.Arrives("Whatever do you do, "));
  caller.Type("E");
  ASSERT_TRUE(caller.Arrives("Your command, "));
  caller.Type("M");
  ASSERT_TRUE(caller.Arrives("Make announcement (Y/N)?"));
  caller.Type("Y");
  ASSERT_TRUE(caller.Arrives("Enter message now..blank line quits!"));
  caller.read_for(300);

  for (const char* key : {"\x1bOP", "\x1bq", "\x1bM", "\x1b" "5"}) {
    const std::size_t before = line.received().size();
    sysop.Type(key);
    caller.read_for(kQuietMs);
    EXPECT_EQ(line.received().substr(before), "\a") << testing::PrintToString(std::string(key));
  }
  sysop.Type("Hi\r\r");
  ASSERT_TRUE(caller.Arrives("Your command, "));
  EXPECT_EQ(host.Read("LOGNOW.TXT"), "Ann announces...\r\n  Hi\r\n" + kNewsSeparator);
  caller.Type("Q");
  ExpectCleanExit(console.WaitForExit(kExitTimeoutMs));
}

}  // namespace
