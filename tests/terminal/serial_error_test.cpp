/*
 * Drives a terminal over a link that refuses sends, to pin down when a stuck line becomes fatal.
 * Flush keeps offering the waiting text until the link takes it, or gives up with DoorExit. Runs
 * of 99 and 100 refusals test both sides of the limit, and a whole door is run on a line that
 * takes nothing. The error goes to the sysop's screen and to DEBUG.MUL in the current directory,
 * so each test first makes a scratch directory.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "terminal_test_kit.h"

// A line that stops taking bytes: a hundred sends in a row that make no progress are the
// fatal serial error; any progress starts the count again.

namespace {

// Refuses `refusals` sends, then takes one byte, and so on.
class StubbornLink : public dozey::Link {
 public:
  // The string belongs to the opener, because Open gives the link away and a test could not read a
  // string kept inside it.
  explicit StubbornLink(int refusals, std::string& sent) : refusals_(refusals), sent_(sent) {}
  bool CarrierLost() override { return false; }
  int ReadByte() override { return -1; }
  std::vector<dozey::Watched> Watches(dozey::Watch) const override { return {}; }
  dozey::SendResult Send(std::string_view bytes) override {
    if (refused_ < refusals_) {
      ++refused_;
      return {0, dozey::SendOutcome::Refused};
    }
    // Each byte meets the full run of refusals again: with 99, "abc" costs 297 refusals but never
    // 100 in a row.
    refused_ = 0;
    sent_ += bytes.front();
    return {1, dozey::SendOutcome::Taken};
  }
  void Purge() override {}
  void Close() override {}

 private:
  int refusals_;
  int refused_ = 0;
  std::string& sent_;
};

class StubbornLinks : public dozey::LinkOpener {
 public:
  explicit StubbornLinks(int refusals) : refusals_(refusals) {}
  std::unique_ptr<dozey::Link> Open(const dozey::LinkRequest&) override {
    return std::make_unique<StubbornLink>(refusals_, sent);
  }
  std::string sent;

 private:
  int refusals_;
};

// The terminal holds on to the clock and the opener, so both are declared before it, to be built
// first and destroyed last.
struct StubbornLine {
  explicit StubbornLine(int refusals) : links(refusals) {
    auto owned = std::make_unique<FakeConsole>(clock);
    console = owned.get();
    term.AttachConsole(std::move(owned));
    term.OpenConnection(2400, "1", "INTERNAL");
  }
  FakeClock clock;
  StubbornLinks links;
  dozey::Terminal term{clock, links};
  FakeConsole* console;
};

}  // namespace

TEST(SerialError, NinetyNineRefusalsBeforeEachByteStillGetThere) {
  ScratchDirectory cwd;
  StubbornLine line(99);
  line.term.PrintText("abc");
  line.term.Flush();
  EXPECT_EQ(line.links.sent, "abc");
  EXPECT_FALSE(std::filesystem::exists(cwd.path() / "DEBUG.MUL"));
}

TEST(SerialError, AHundredRefusalsInARowEndTheRunWithALoggedLine) {
  ScratchDirectory cwd;
  StubbornLine line(100);
  line.term.PrintText("abc");
  EXPECT_THROW(line.term.Flush(), dozey::DoorExit);
  EXPECT_EQ(line.links.sent, "");
  // This second Flush stands outside EXPECT_THROW, so the fatal error must not be raised again.
  line.term.Flush();
  Screen local;
  local.Feed(line.console->output);
  EXPECT_EQ(local.Row(1), "abc");
  EXPECT_EQ(local.Text(2, 1, 38), "Error Writing Character to Com Port.  ")
      << "on a line of its own";
  EXPECT_EQ(local.CursorRow(), 3);
  EXPECT_EQ(local.CursorColumn(), 1);
  EXPECT_EQ(cwd.Read("DEBUG.MUL"),
            "Error Writing Character to Com Port.   Date >12-22-2026 10:00:00\r\n");
}

TEST(SerialError, TheFakeLineRefusingEverythingIsFatalToo) {
  ScratchDirectory cwd;
  TestDoor t(TestDoor::Line::Remote);
  t.links.link.refuse_sends = true;
  EXPECT_TRUE(t.RunToExit([](dozey::Door& d) {
    d.term.PrintText("Hello");
    d.term.Delay(18);
  }));
  EXPECT_EQ(t.links.link.sent, "");
  EXPECT_NE(t.LocalScreen().Dump().find("Error Writing Character to Com Port."),
            std::string::npos);
  EXPECT_NE(cwd.Read("DEBUG.MUL").find("Error Writing Character to Com Port.   Date >"),
            std::string::npos);
}
