// The sysop's screen is slow to take what the visit shows: the visit goes on, and what waits
// for the screen goes whenever the visit waits and the screen has room again.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/platform_test_kit.h"
#include "platform/console/tty_console.h"
#include "support/fakes.h"
#include "terminal/terminal.h"

namespace {

TEST(SlowSysopScreen, EachWaitOfTheVisitSendsWhatTheScreenHasRoomFor) {
  TestPty pty;
  FakeClock clock;
  FakeLinkOpener links;
  dozey::Terminal term{clock, links};
  term.AttachConsole(std::make_unique<dozey::TtyConsole>(
      dozey::OwnDescriptor(pty.slave(), O_RDONLY), dozey::OwnDescriptor(pty.slave(), O_WRONLY),
      false));
  term.OpenConnection(0, "0", "INTERNAL");
  std::string shown;
  for (int line = 0; line < 4000; ++line) {
    const std::string text = "line " + std::to_string(line) + " of what the caller sees\r\n";
    term.PrintText(text);
    shown += text;
  }
  term.Flush();
  std::string got = pty.ReadAtMaster(shown.size(), 300);
  ASSERT_LT(got.size(), shown.size()) << "the screen took it all at once: nothing to show";
  for (int wait = 0; wait < 2000 && got.size() < shown.size(); ++wait) {
    term.Delay(1);  // no output of its own, as a pause between screens
    got += pty.ReadAtMaster(shown.size() - got.size(), 20);
  }
  EXPECT_EQ(got, shown);
}

}  // namespace
