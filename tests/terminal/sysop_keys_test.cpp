/*
 * Feeds keys to SysopKeys and checks the time, the screen record and the counters that result.
 * Done answers whether a key was the sysop's and acts on it at once; for the chat key it runs the
 * whole chat before returning, taking keys from the two scripted queues. The visit clock and the
 * desk terminal share one fake clock, so a wait in the chat also passes visit time.
 */
#include "terminal/sysop_keys.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>

#include "support/fakes.h"

// The sysop's keys on a terminal that writes down what it is asked to show.

namespace {

// These keys are a zero byte and a second byte. The length must be given, or the string would end
// at the zero and be empty.
const std::string kAltH("\0#", 2);
const std::string kAltC("\0.", 2);
const std::string kUp("\0H", 2);
const std::string kDown("\0P", 2);
const std::string kHome("\0G", 2);

struct HungUp {};

// Calls that change the screen are written into one string, so a test can compare their order as
// well as their text: a colour as its foreground number in brackets, an erased column as "<".
// Locate leaves no trace.
class DeskTerminal : public dozey::SysopKeysTerminal {
 public:
  explicit DeskTerminal(FakeClock& clock) : clock_(clock) {}
  void ClearScreen() override { shown += "[clear]"; }
  void Locate(int, int) override {}
  void SetColor(int fg, int) override { shown += "[" + std::to_string(fg) + "]"; }
  void PrintText(std::string_view text) override { shown += text; }
  void NewLine() override { shown += "\n"; }
  void EraseBack(int n) override { shown += std::string(n, '<'); }
  void DrawAgain(std::string_view screen) override {
    shown += "[again]";
    shown += screen;
  }
  // An empty key is a look that finds none yet.
  std::string SysopsKey() override { return Next(sysop); }
  std::string CallersKey() override { return Next(caller); }
  void WaitForEitherKey() override {
    // With the script used up no key could end the chat, so this throws instead of letting the
    // test loop for good.
    if (sysop.empty()) throw std::logic_error("the chat was never ended");
    clock_.Advance(1);
  }
  void CheckCarrier() override {}
  // The function may not return, so it throws a type of its own that a test can expect.
  [[noreturn]] void HangUpTheCaller() override { throw HungUp{}; }
  void KeyCame() override { ++keys_came; }
  void CheckTime() override { ++time_checks; }

  std::deque<std::string> sysop;
  std::deque<std::string> caller;
  std::string shown;
  int keys_came = 0;
  int time_checks = 0;

 private:
  static std::string Next(std::deque<std::string>& keys) {
    if (keys.empty()) return "";
    std::string key = keys.front();
    keys.pop_front();
    return key;
  }
  FakeClock& clock_;
};

// The members are declared in the order they need each other: keys refers to term, clock and end,
// and the first two refer to fake.
struct Desk {
  Desk() { clock.SetTimeLimit(600); }
  FakeClock fake;
  dozey::VisitClock clock{fake};
  dozey::VisitEnd end;
  DeskTerminal term{fake};
  dozey::SysopKeys keys{term, clock, end};
};

}  // namespace

TEST(SysopKeys, UpAndDownChangeTheTimeOnlyWhileTheVisitIsTheSysopsToChange) {
  struct Case {
    const char* stage;
    bool at_console;
    void (*reach)(dozey::VisitEnd&);
    bool done;
  };
  const Case cases[] = {
      {"visiting", true, [](dozey::VisitEnd&) {}, true},
      {"no console of the visit's own", false, [](dozey::VisitEnd&) {}, false},
      {"the time running out", true, [](dozey::VisitEnd& e) { e.TimeRunsOut(); }, false},
      {"the way home holding on", true, [](dozey::VisitEnd& e) { e.HoldOn(); }, false},
      {"the dream handed over", true, [](dozey::VisitEnd& e) {
         e.HoldOn();
         e.HandOver();
       }, true},
      {"the run ended", true, [](dozey::VisitEnd& e) { e.EndRun(); }, false},
  };
  for (const Case& c : cases) {
    Desk d;
    if (c.at_console) d.keys.AtTheConsole();
    c.reach(d.end);
    EXPECT_EQ(d.keys.Done(kUp), c.done) << c.stage;
    // One Up adds 300 seconds, 600 to 900, and the Down after it takes them off again. A refused
    // key leaves 600 and asks for no time check.
    EXPECT_DOUBLE_EQ(d.clock.SecondsLeft(), c.done ? 900 : 600) << c.stage;
    EXPECT_EQ(d.keys.Done(kDown), c.done) << c.stage;
    EXPECT_DOUBLE_EQ(d.clock.SecondsLeft(), 600) << c.stage;
    EXPECT_EQ(d.term.time_checks, c.done ? 2 : 0) << c.stage;
  }
}

TEST(SysopKeys, OnlyFourKeysAreTheSysops) {
  Desk d;
  d.keys.AtTheConsole();
  // The match must be exact: the second byte alone, the zero alone, another two-byte key and Up
  // with a byte too many are all refused.
  for (const std::string& key : {std::string("H"), std::string("\0", 1), kHome, kUp + "x"}) {
    EXPECT_FALSE(d.keys.Done(key)) << testing::PrintToString(key);
  }
  EXPECT_THROW(d.keys.Done(kAltH), HungUp);
}

TEST(SysopKeys, TheChatGivesItsTimeBackAndDrawsTheCallersScreenAgain) {
  Desk d;
  d.keys.Shown("before the sysop came");
  d.keys.AtTheConsole();
  d.keys.Shown("\x1b[2JThe Inn");
  // Each empty look leads to a wait of one second, so the chat lasts three seconds before the
  // fourth look finds the key that ends it.
  d.term.sysop = {"", "", "", kAltC};
  EXPECT_TRUE(d.keys.Done(kAltC));
  EXPECT_DOUBLE_EQ(d.fake.MonotonicSeconds(), 1003) << "three seconds of chat";
  EXPECT_DOUBLE_EQ(d.clock.SecondsLeft(), 600);
  EXPECT_EQ(d.term.shown,
            "[clear][15]Your sysop has come to chat with you.\n\n[again]\x1b[2JThe Inn");
  EXPECT_EQ(d.term.keys_came, 1) << "the idle time starts again";
  EXPECT_EQ(d.term.time_checks, 1);
}

TEST(SysopKeys, AfterAChatOverAScreenNotKeptTheScreenIsCleared) {
  Desk d;
  d.keys.AtTheConsole();
  d.keys.Shown("no clear yet");
  // A lone ESC ends the chat as well as the key that began it.
  d.term.sysop = {"\x1b"};
  EXPECT_TRUE(d.keys.Done(kAltC));
  EXPECT_EQ(d.term.shown, "[clear][15]Your sysop has come to chat with you.\n\n[clear]");
}

TEST(SysopKeys, EachSidesBackspaceTakesBackOnlyItsOwnLetters) {
  Desk d;
  d.keys.AtTheConsole();
  // An empty sysop's key lets the caller's next key through.
  d.term.sysop = {"a", "", "\b", "", "\b", "\b", kAltC};
  d.term.caller = {"x", "\b"};
  EXPECT_TRUE(d.keys.Done(kAltC));
  const std::string chat = d.term.shown.substr(d.term.shown.find("\n\n") + 2);
  // Four backspaces give only two erasures, one for each letter typed. The sysop's letters are in
  // colour 14 and the caller's in 11.
  EXPECT_EQ(chat, "[14]a[11]x<<[clear]");
}
