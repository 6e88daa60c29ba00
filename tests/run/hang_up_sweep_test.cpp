// A caller may hang up at any byte of a visit. Whatever the moment, the run ends in order and
// the host gets all of the dream or none of it: the credits and the stamp only once the
// farewell has reached the caller whole, never a torn line, never a lock left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "door/door.h"
#include "run/startup.h"
#include "support/fakes.h"

namespace fs = std::filesystem;

namespace {

// A visit that gains experience and gold for the host and makes an announcement, typed ahead
// on the line. Every draw is one half, so the forest's first look meets a monster that falls
// within seven attacks; keys left over wait at prompts that do not take them.
constexpr std::string_view kVisitKeys =
    "E"
    "FLAAAAAAAxR"          // a fight to the kill, and back to town
    "YD1\rx"              // all the gold in hand into the bank
    "YT1\rgrey knight\rx"  // and all of it to the player's own alias
    "MYHello all\r\r"      // an announcement
    "Q";

constexpr std::string_view kFarewell = "Escorting you back to Other Places on Sweep Board";
const std::string kTransfer = "Ann Lee has transfered 1001 gold to your account.\r\n`b1001\r\n";
const std::string kNews = "Ann announces...\r\n  Hello all\r\n"
                          "`.                                `2-`0=`2-`0=`2-`0=`2-\r\n";

struct Outcome {
  std::string sent;  // what reached the caller
  std::string mail, news, log;
  std::int32_t stamp = 0;
  std::vector<std::string> strays;  // files other than the host's own
  int restored = 0;
};

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// One visit whose caller hangs up once `cut` bytes have been sent (-1: never).
Outcome Visit(long cut) {
  const fs::path dir = fs::temp_directory_path() / ("dozey-sweep-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string lines[] = {"1", "3", "x", "x", "30", "`2Grey `0Knight", "ann", "lee",
                               "1", "0", "2400", "INTERNAL", "x", "x"};
  {
    std::ofstream drop(dir / "INFO.1", std::ios::binary);
    for (const auto& line : lines) drop << line << "\r\n";
  }

  FakeClock clock;
  FakeLinkOpener links;
  ScriptedRandom random(std::vector<double>(200, 0.5));
  FakeConsole console(clock);
  dozey::Devices devices{clock, links, random,
                         [&] { return std::make_unique<ConsoleStandIn>(console); },
                         (dir / "").string(), {}};
  devices.settings.BoardName = "Sweep Board";
  links.link.Receive(kVisitKeys);
  links.link.drop_carrier_after_sent = cut;
  EXPECT_EQ(dozey::RunDozey("1", devices), 0);

  Outcome outcome;
  outcome.sent = links.link.sent;
  outcome.restored = console.restored;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name == "MAIL1.DAT") {
      outcome.mail = Contents(entry.path());
    } else if (name == "LOGNOW.TXT") {
      outcome.news = Contents(entry.path());
    } else if (name == "DOZEY.LOG") {
      outcome.log = Contents(entry.path());
    } else if (name == "DOZEY.DTE") {
      const std::string stamps = Contents(entry.path());
      if (stamps.size() >= 8) std::memcpy(&outcome.stamp, stamps.data() + 4, 4);
    } else if (name != "INFO.1") {
      outcome.strays.push_back(name);
    }
  }
  fs::remove_all(dir);
  return outcome;
}

// The visit log's line without its date and time ("yyyy-mm-dd hh:mm:ss ") and line end.
std::string LoggedText(const std::string& log) {
  return log.size() < 20 ? log : log.substr(20, log.find("\r\n") - 20);
}

TEST(HangUpSweep, TheHostGetsAllOfTheDreamOrNoneOfIt) {
  const Outcome whole = Visit(-1);
  ASSERT_EQ(whole.mail.substr(0, kTransfer.size()), kTransfer);
  ASSERT_NE(whole.mail.find("`E"), std::string::npos) << whole.mail;
  ASSERT_EQ(whole.news, kNews);
  ASSERT_EQ(LoggedText(whole.log),
            "Node 1 player 1 Grey Knight: home, 1001 gold, 251 experience, an announcement");
  const std::size_t farewell = whole.sent.find(kFarewell);
  ASSERT_NE(farewell, std::string::npos);
  const long farewell_end = static_cast<long>(farewell + kFarewell.size());
  const long total = static_cast<long>(whole.sent.size());

  std::vector<long> cuts;
  for (long cut = 0; cut < total; cut += (cut < 200 ? 1 : 23)) cuts.push_back(cut);
  for (long cut = farewell_end - 40; cut <= total; ++cut) cuts.push_back(cut);

  for (long cut : cuts) {
    SCOPED_TRACE("hung up after " + std::to_string(cut) + " of " + std::to_string(total) +
                 " bytes");
    const Outcome o = Visit(cut);
    EXPECT_GE(o.restored, 1);
    EXPECT_TRUE(o.strays.empty()) << o.strays.front();
    // The log of visits has the visit's one line, saying what the host got.
    if (cut <= farewell_end) {
      EXPECT_EQ(o.mail, "");
      EXPECT_NE(o.stamp, whole.stamp);
      const std::string given = o.news.empty() ? "nothing handed over" : "an announcement";
      EXPECT_EQ(LoggedText(o.log),
                "Node 1 player 1 Grey Knight: hang-up, " + given);
    } else {
      EXPECT_EQ(o.mail, whole.mail);
      EXPECT_EQ(o.stamp, whole.stamp);
      EXPECT_EQ(LoggedText(o.log),
                LoggedText(whole.log));
    }
    EXPECT_EQ(o.log.find("\r\n"), o.log.size() - 2) << o.log;
    // The announcement is written whole when it is written at all.
    EXPECT_TRUE(o.news.empty() || o.news == kNews) << o.news;
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
