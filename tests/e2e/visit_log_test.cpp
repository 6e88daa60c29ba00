// The log of visits: nodes on one WYRM directory, each ending its visit another way at the
// same time, leave one whole line each in DOZEY.LOG, dated as a Linux log dates its lines.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"

namespace {

// Each node's player and the ending the test gives the visit.
struct Node {
  int number;
  const char* minutes;
  const char* logged;  // the line's text after its date and time
  const char* alias = "`2Grey `0Knight";
};

const Node kNodes[] = {
    {1, "30", "Node 1 player 1 Grey Knight: home, nothing handed over"},
    {2, "30", "Node 2 player 2 Grey Knight: refused, nothing handed over"},
    {3, "30", "Node 3 player 3 Grey Knight: hang-up, nothing handed over"},
    {4, "0.15", "Node 4 player 4 Grey Knight: time, nothing handed over"},
    {5, "30", "Node 5 player 5 Grey Knight: stopped, nothing handed over"},
    {6, "30", "Node 6 player unknown: error, nothing handed over"},
    // The drop file's alias is code page 437; the log is UTF-8.
    {7, "30", "Node 7 player 7 Bj\u00F6rn: home, nothing handed over", "`2Bj\x94rn"},
};

// Player n's stamp is record n + 1.
std::string DayStamps(int records, std::int32_t day, int player_stamped_today) {
  std::string stamps;
  for (int record = 1; record <= records; ++record) {
    const std::int32_t stamp = record == player_stamped_today + 1 ? TodayNumber() : day;
    char bytes[4];
    std::memcpy(bytes, &stamp, 4);
    stamps.append(bytes, 4);
  }
  return stamps;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? text.size() : end + 2;
  }
  return lines;
}

TEST(VisitLog, EveryWayAVisitEndsLeavesOneWholeLine) {
  HostDir host;
  host.Write("DOZEY.CFG", "BoardName=Log Board\r\n");
  host.Write("DOZEY.DTE", DayStamps(500, kInstallStamp, 2));
  for (const Node& node : kNodes) {
    if (node.number == 6) continue;  // no drop file: the visit ends on the error
    DropFile drop;
    drop.player_number = std::to_string(node.number);
    drop.minutes = node.minutes;
    drop.alias = node.alias;
    drop.com_port = "1";
    drop.speed = "57600";
    drop.driver = "FOSSIL";
    host.Write("INFO." + std::to_string(node.number), drop.Text());
  }
  std::vector<std::unique_ptr<PtySession>> doors;
  for (const Node& node : kNodes) {
    doors.push_back(std::make_unique<PtySession>(host.Door({std::to_string(node.number)})));
  }
  PtySession& home = *doors[0];
  PtySession& refused = *doors[1];
  PtySession& hang_up = *doors[2];
  PtySession& stopped = *doors[4];
  PtySession& farewell = *doors[6];
  for (PtySession* door : {&home, &hang_up, &stopped, &farewell}) {
    ASSERT_TRUE(door->ReadUntil(kEntryPrompt, kScreenTimeoutMs)) << door->screen().Dump();
  }
  ASSERT_TRUE(refused.ReadUntil("Perhaps after a good nights rest", kScreenTimeoutMs))
      << refused.screen().Dump();
  // The caller whose 9 seconds run out meanwhile ends with the others.
  home.Send("G");
  refused.Send(" ");
  hang_up.HangUp();
  kill(stopped.pid(), SIGTERM);
  // A caller who hangs up once the farewell is out has gone home.
  farewell.Send("G");
  ASSERT_TRUE(farewell.ReadUntil("Escorting you back", kScreenTimeoutMs))
      << farewell.screen().Dump();
  farewell.HangUp();
  for (auto& door : doors) ExpectCleanExit(door->WaitForExit(kExitTimeoutMs));

  std::vector<std::string> logged = Lines(host.Read("DOZEY.LOG"));
  static const std::regex whole_line(
      "[0-9]{4}-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9] (.*)");
  std::vector<std::string> texts;
  for (const std::string& line : logged) {
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(line, parts, whole_line)) << line;
    texts.push_back(parts[1]);
    for (const char c : line) {
      const auto byte = static_cast<unsigned char>(c);
      EXPECT_TRUE(byte >= 32 && byte != 127) << "a control byte in " << line;
    }
  }
  // A node that finds the log held past a second by another (a busy machine) gives its
  // line to DEBUG.MUL rather than keep the board waiting.
  const std::string moved = "the log of visits is locked: ";
  for (const std::string& line : Lines(host.Read("DEBUG.MUL"))) {
    if (line.rfind(moved, 0) == 0) {
      texts.push_back(line.substr(moved.size(), line.rfind(" Date >") - moved.size()));
    }
  }
  std::vector<std::string> expected;
  for (const Node& node : kNodes) expected.emplace_back(node.logged);
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, expected);
  EXPECT_TRUE(host.LockFiles().empty());
}

TEST(VisitLog, LogFileNamesAnotherFileOrNone) {
  for (const std::string setting : {"LogFile=visits.txt", "LogFile="}) {
    HostDir host;
    host.Write("DOZEY.CFG", setting + "\r\n");
    host.WriteDayStamps(500, kInstallStamp);
    PtySession door(host.Door({"3"}));
    ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
    EXPECT_FALSE(host.Exists("DOZEY.LOG")) << setting;
    // The file is the one named, spelt as it was.
    EXPECT_EQ(host.Exists("visits.txt"), setting == "LogFile=visits.txt") << setting;
    EXPECT_FALSE(host.Exists("VISITS.TXT")) << setting;
  }
}

// A log that cannot take the line leaves the visit as it was; DEBUG.MUL has the reason and
// the line instead.
TEST(VisitLog, ALogThatCannotBeWrittenSendsTheLineToTheErrorLog) {
  HostDir host;
  host.Write("DOZEY.CFG", "LogFile=visits\r\n");
  ASSERT_EQ(mkdir(host.File("visits").c_str(), 0755), 0);
  PtySession door(host.Door({"3"}));
  ExpectCleanExit(door.WaitForExit(kExitTimeoutMs));
  const std::vector<std::string> logged = Lines(host.Read("DEBUG.MUL"));
  ASSERT_EQ(logged.size(), 2u) << host.Read("DEBUG.MUL");
  EXPECT_EQ(logged[0].rfind("cannot open " + host.File("INFO.3"), 0), 0u) << logged[0];
  EXPECT_EQ(logged[1].rfind("the log of visits cannot take the line (cannot use " +
                                host.File("visits") +
                                ": Is a directory): Node 3 player unknown: error, nothing "
                                "handed over   Date >",
                            0),
            0u)
      << logged[1];
}

}  // namespace
