#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <thread>

#include "platform/line/stdio_link.h"
#include "terminal_test_kit.h"

// The carrier is watched without asking the line for every printed piece, flush or key: what
// the line has shown counts (a send it refused, an end of file read after a wait woke for it).

namespace {

// Counts how often the line itself is asked; `lost` is what asking would find.
class CountingLink : public dozey::Link {
 public:
  explicit CountingLink(CountingLink*& self) { self = this; }
  bool CarrierLost() override {
    ++asked;
    return lost;
  }
  bool CarrierKnownLost() override { return known_lost; }
  // The caller's bytes in order; -1 in them stands for a look that finds none yet.
  int ReadByte() override {
    if (received.empty()) return -1;
    const int byte = received.front();
    received.pop_front();
    return byte;
  }
  std::vector<dozey::Watched> Watches(dozey::Watch) const override { return {}; }
  // A line that has gone refuses what is sent, and knows it from then on.
  dozey::SendResult Send(std::string_view bytes) override {
    if (lost) {
      known_lost = true;
      return {0, dozey::SendOutcome::Refused};
    }
    sent.emplace_back(bytes);
    return {bytes.size(), dozey::SendOutcome::Taken};
  }
  void Purge() override {}
  void Close() override {}

  int asked = 0;
  bool lost = false;
  bool known_lost = false;
  std::vector<std::string> sent;
  std::deque<int> received;
};

class CountingLinks : public dozey::LinkOpener {
 public:
  std::unique_ptr<dozey::Link> Open(const dozey::LinkRequest&) override {
    return std::make_unique<CountingLink>(link);
  }
  CountingLink* link = nullptr;
};

struct CountedLine {
  CountedLine() {
    auto owned = std::make_unique<FakeConsole>(clock);
    console = owned.get();
    term.AttachConsole(std::move(owned));
    term.AnsiEnabled = true;
    term.OpenConnection(38400, "1", "INTERNAL");
  }
  // A screen of many coloured pieces, as the places draw them.
  void DrawScreen() {
    term.ClearScreen();
    for (int row = 1; row <= 20; ++row) {
      term.Locate(row, 5);
      term.SetColor(row % 16, 0);
      term.PrintText("`2row `0");
      term.PrintLine(std::to_string(row), false, true);
      term.PrintText(".");
    }
  }
  FakeClock clock;
  CountingLinks links;
  dozey::Terminal term{clock, links};
  FakeConsole* console;
};

TEST(CarrierCheck, AWholeScreenAndItsFlushNeverAskTheLine) {
  CountedLine line;
  line.DrawScreen();
  line.term.Flush();
  EXPECT_EQ(line.links.link->asked, 0);
  ASSERT_EQ(line.links.link->sent.size(), 1u) << "one write for the screen";
  EXPECT_NE(line.links.link->sent[0].find("\x1b[2J\x1b[1;5H"), std::string::npos);
}

TEST(CarrierCheck, KeysAtAPromptAndTheWaitsBetweenThemNeverAskTheLine) {
  CountedLine line;
  line.links.link->received = {'x', -1, -1, 'y'};
  line.clock.WakeWhen([&line] { return !line.links.link->received.empty(); });
  EXPECT_EQ(line.term.HotKeyPrompt(" ", "Go?", "Yy"), "y");
  line.term.Flush();
  EXPECT_EQ(line.links.link->asked, 0);
  EXPECT_EQ(line.links.link->sent.size(), 2u) << "the prompt before the wait, then the echo";
  line.links.link->received = {-1};
  line.links.link->known_lost = true;
  EXPECT_THROW(line.term.HotKeyPrompt(" ", "Go?", "Yy"), dozey::DoorExit)
      << "a hang-up the line has shown ends the next wait";
}

TEST(CarrierCheck, ALossTheLineHasShownEndsTheNextPiece) {
  CountedLine line;
  line.term.PrintText("before");
  line.links.link->known_lost = true;
  EXPECT_THROW(line.term.PrintText("after"), dozey::DoorExit);
  EXPECT_EQ(line.links.link->asked, 0);
  line.term.Shutdown();
  EXPECT_TRUE(line.links.link->sent.empty());
  EXPECT_NE(line.console->output.find("(**CARRIER DROPPED**)"), std::string::npos);
}

TEST(CarrierCheck, ALossFoundAtTheFlushSendsNothingOfTheScreen) {
  CountedLine line;
  line.DrawScreen();
  line.links.link->lost = true;
  EXPECT_THROW(line.term.Flush(), dozey::DoorExit);
  EXPECT_TRUE(line.links.link->sent.empty());
  line.term.Shutdown();
  EXPECT_NE(line.console->output.find("(**CARRIER DROPPED**)"), std::string::npos);
}

// The board's connection on a real pseudo-terminal: the caller hangs up while a screen is
// drawn. Printing goes on without a system call; the flush that would send the screen finds
// the hang-up, and the caller's side gets none of it.
TEST(CarrierCheck, AHangUpDuringAScreenIsFoundByItsFlush) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(slave, 0);
  struct Opener : dozey::LinkOpener {
    explicit Opener(int fd) : fd(fd) {}
    std::unique_ptr<dozey::Link> Open(const dozey::LinkRequest&) override {
      return dozey::MakeStdioLink(dozey::Descriptor(dup(fd), false),
                                  dozey::Descriptor(dup(fd), false));
    }
    int fd;
  } opener(slave);
  FakeClock clock;
  dozey::Terminal term(clock, opener);
  term.OpenConnection(38400, "1", "FOSSIL");
  close(slave);
  term.PrintText("first");
  close(master);
  EXPECT_NO_THROW(term.PrintText("second"));
  EXPECT_THROW(term.Flush(), dozey::DoorExit);
  term.Shutdown();
}

// The board's connection on a real socket: the caller hangs up while the node waits for a
// key, and the one wait sees it.
TEST(CarrierCheck, AHangUpDuringTheWaitForAKeyEndsTheVisit) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  struct Opener : dozey::LinkOpener {
    explicit Opener(int fd) : fd(fd) {}
    std::unique_ptr<dozey::Link> Open(const dozey::LinkRequest&) override {
      return dozey::MakeStdioLink(dozey::OwnDescriptor(fd, O_RDONLY),
                                  dozey::OwnDescriptor(fd, O_WRONLY));
    }
    int fd;
  } opener(ends[0]);
  const std::unique_ptr<dozey::Clock> clock = dozey::MakeSystemClock();
  FakeClock key_times;
  auto owned = std::make_unique<FakeConsole>(key_times);
  FakeConsole* console = owned.get();
  dozey::Terminal term(*clock, opener);
  term.AttachConsole(std::move(owned));
  term.OpenConnection(38400, "1", "FOSSIL");
  close(ends[0]);
  // Should the hang-up be missed, the caller's time ends the wait instead.
  term.SetTimeLimit(10);
  std::thread caller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    close(ends[1]);
  });
  EXPECT_THROW(term.HotKeyPrompt(" ", "Go?", "Yy"), dozey::DoorExit);
  caller.join();
  term.Shutdown();
  EXPECT_NE(console->output.find("(**CARRIER DROPPED**)"), std::string::npos);
}

}  // namespace
