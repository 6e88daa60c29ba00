// The sysop's status row on a caller's visit over a serial line: row 25 of the sysop's screen
// holds the caller's line and the minutes left through every screen, whatever clears it or
// scrolls beneath it, and the caller's screen never shows it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"
#include "e2e/serial_visit.h"

namespace {

constexpr const char* kAltC = "\x1b" "c";

// A name and an alias that together are too long for their columns: each gives up letters
// until both fit before the minutes.
constexpr const char* kStatusRow = "ann feathe (Grey Knigh) on port 1 at 19200  30 min left";

class StatusRow : public SerialVisit {
 protected:
  std::unique_ptr<PtySession> StartVisit() {
    DropFile drop;
    drop.com_port = "1";
    drop.speed = "19200";
    drop.last_name = "featherstonehaugh-smythe";
    drop.alias = "`2Grey `0Knight of the Western Marches";
    host.Write("INFO.1", drop.Text());
    auto door = std::make_unique<PtySession>(host.Door({"1"}));
    EXPECT_TRUE(line.ReadUntil("Whatever do you do, ", kScreenTimeoutMs)) << line.received();
    return door;
  }

  // Until the sysop's screen shows what `shown` looks for, then its row 25.
  static std::string RowWhen(PtySession& door, const std::function<bool(const Screen&)>& shown) {
    EXPECT_TRUE(door.ReadUntil(shown, kScreenTimeoutMs)) << door.screen().Dump();
    door.ReadFor(100);
    return door.screen().Row(25);
  }
};

TEST_F(StatusRow, StaysThroughTheSquareTheForestAFightAndAChat) {
  auto door = StartVisit();
  EXPECT_EQ(RowWhen(*door, [](const Screen& s) { return s.Row(25) == kStatusRow; }), kStatusRow);
  line.Send("E");
  EXPECT_EQ(RowWhen(*door, IsTownSquare), kStatusRow) << "the square";
  line.Send("F");
  EXPECT_EQ(RowWhen(*door, IsForestMenu), kStatusRow) << "the forest's clear";

  // Looks until a monster turns up, answering every event; then blows until the fight ends or
  // its text has scrolled the screen a few times over.
  bool fighting = false;
  for (int look = 0; look < 60 && !fighting; ++look) {
    ASSERT_TRUE(door->ReadUntil(IsForestMenu, kScreenTimeoutMs)) << door->screen().Dump();
    line.Send("L");
    ASSERT_TRUE(door->ReadUntil(
        [](const Screen& s) { return IsFightScreen(s) || s.Row(3) == "Event in the forest"; },
        kScreenTimeoutMs))
        << door->screen().Dump();
    fighting = IsFightScreen(door->screen());
    if (!fighting) line.Send("NMN");
  }
  ASSERT_TRUE(fighting) << "no monster in sixty looks";
  EXPECT_EQ(RowWhen(*door, IsFightScreen), kStatusRow) << "the fight's clear";
  for (int blow = 0; blow < 3; ++blow) {
    const std::size_t from = door->output().size();
    line.Send("A");
    const auto answered = [&](const Screen&) {
      const std::string_view since = std::string_view(door->output()).substr(from);
      return since.find("Your command, ") != std::string_view::npos ||
             since.find("<MORE>") != std::string_view::npos ||
             since.find("Press a key, ") != std::string_view::npos;
    };
    EXPECT_EQ(RowWhen(*door, answered), kStatusRow) << "after blow " << blow;
    if (door->output().find("Your command, ", from) == std::string::npos) break;
  }

  door->Send(kAltC);
  ASSERT_TRUE(line.ReadUntil("Your sysop has come to chat with you.", kScreenTimeoutMs));
  door->Send("Hello\r");
  EXPECT_EQ(RowWhen(*door, [](const Screen& s) { return s.Row(3) == "Hello"; }), kStatusRow)
      << "in the chat";
  door->Send(kAltC);
  EXPECT_EQ(RowWhen(*door,
                    [](const Screen& s) { return s.Row(1) != "Your sysop has come to chat with you."; }),
            kStatusRow)
      << "after the chat";
  line.ReadFor(200);
  EXPECT_EQ(CallerScreen().Row(1).find("ann feathe ("), std::string::npos);
  EXPECT_EQ(line.received().find("on port 1 at"), std::string::npos)
      << "the caller never gets the status row";

  // The sysop hangs up: the caller it named has gone, and the whole screen scrolls again.
  door->Send("\x1bh");
  ExpectCleanExit(door->WaitForExit(kExitTimeoutMs));
  EXPECT_EQ(door->screen().Row(25), "");
  const std::string& sysop = door->output();
  EXPECT_NE(sysop.find("\x1b[r", sysop.rfind("\x1b[1;24r")), std::string::npos);
}

}  // namespace
