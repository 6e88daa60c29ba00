/*
 * Runs the program's entry point, RunDozey, in a scratch host directory with a fake clock, links
 * and console, and checks how it reads its argument and the drop file, what it opens, and where it
 * reports trouble. A test writes a drop file, calls Run with a command tail, then looks at the
 * console output, the requests for a connection and the logs. The fixture makes the scratch
 * directory the current one, so the error log lands beside the drop files.
 */
#include "run/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "door/door.h"
#include "run/drop_file.h"
#include "support/fakes.h"
#include "support/screen.h"

namespace fs = std::filesystem;

namespace {

// A host directory of its own and the machine's devices as fakes.
class StartUp : public ::testing::Test {
 protected:
  // Members are built in the order they are declared: cwd_ notes the old directory before the body
  // changes it, and the clock, links and random source exist before devices_ is given them. The
  // process number keeps test processes running side by side out of each other's directory.
  StartUp()
      : dir_(fs::temp_directory_path() / ("dozey-startup-" + std::to_string(getpid()))),
        devices_{clock_, links_, random_, [this] { return OpenConsole(); },
                 (dir_ / "").string(), {}} {
    fs::create_directories(dir_);
    devices_.settings.BoardName = "Test Board";
    // The error log goes to the working directory: the host directory here.
    fs::current_path(dir_);
  }
  ~StartUp() override {
    // Steps out of the directory before deleting it, and gives the next test its old working
    // directory back.
    fs::current_path(cwd_);
    fs::remove_all(dir_);
  }

  // The fixture keeps the FakeConsole and lends it out through a ConsoleStandIn, so the output can
  // still be read when the run has let go of its console. Each opening replaces the last one, so
  // only the latest run's output is kept.
  std::unique_ptr<dozey::Console> OpenConsole() {
    console_ = std::make_unique<FakeConsole>(clock_);
    ++consoles_opened_;
    return std::make_unique<ConsoleStandIn>(*console_);
  }

  void WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  void WriteDropFile(const std::string& name, const std::string& first, const std::string& speed,
                     const std::string& driver = "INTERNAL", const std::string& port = "") {
    const std::string lines[] = {"1", "3", "x", "x", "30", "`2Grey `0Knight", first, "lee",
                                 port.empty() ? (speed == "0" ? "0" : "1") : port,
                                 "0", speed, driver, "x", "x"};
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    WriteFile(name, text);
  }

  int Run(const std::string& tail) { return dozey::RunDozey(tail, devices_); }

  // A log that was never written reads as an empty string, because the stream that failed to open
  // yields no characters.
  std::string ErrorLog() const {
    std::ifstream log(dir_ / "DEBUG.MUL", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(log)), {});
  }

  Screen LocalScreen() const {
    Screen screen;
    // When no console was opened the screen stays blank, so checks for missing text hold as well.
    if (console_ != nullptr) screen.Feed(console_->output);
    return screen;
  }

  const fs::path cwd_ = fs::current_path();
  fs::path dir_;
  FakeClock clock_;
  FakeLinkOpener links_;
  ScriptedRandom random_;
  dozey::Devices devices_;
  std::unique_ptr<FakeConsole> console_;
  int consoles_opened_ = 0;
};

}  // namespace

TEST_F(StartUp, NoArgumentShowsTheUsageOnTheLocalScreenOnly) {
  EXPECT_EQ(Run(""), 0);
  const Screen screen = LocalScreen();
  EXPECT_EQ(screen.Row(5), "DOZEY can't be run from the command line..(other than to install,");
  EXPECT_EQ(screen.Row(6), "or to uninstall it.)");
  EXPECT_EQ(screen.Row(8), "To install it, copy DOZEY.EXE to your WYRM directory, and type");
  EXPECT_EQ(screen.Row(9), "DOZEY INSTALL <ENTER>");
  EXPECT_EQ(screen.Row(11), "DOZEY will then be controlled automagically by WYRM.");
  EXPECT_EQ(screen.Row(13), "If you _really_ want to remove DOZEY, type DOZEY UNINSTALL <ENTER>");
  EXPECT_TRUE(links_.requests.empty());
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(StartUp, RunsThatNameNoDropFileEndSilently) {
  WriteDropFile("INFO.0", "", "0");  // an empty first name cannot be capitalised
  WriteFile("INFO.3", "");
  // HELLO names no node, LOCAL reads INFO.0 with its empty first name, 3 meets an empty file, and
  // 5 finds none. The empty file is deleted before it is opened, hence the same "cannot open"
  // message for 3 as for 5.
  for (const char* tail : {"HELLO", "LOCAL", "3", "5"}) {
    EXPECT_EQ(Run(tail), 0) << tail;
  }
  EXPECT_EQ(consoles_opened_, 0) << "nothing reaches the local screen";
  EXPECT_TRUE(links_.requests.empty());
  EXPECT_FALSE(fs::exists(dir_ / "INFO.3")) << "an empty drop file is deleted";
  const std::string dir = dir_.string();
  EXPECT_EQ(ErrorLog(),
            "bad drop file " + dir + "/INFO.0: a name is empty   Date >12-22-2026 10:00:00\r\n"
            "cannot open " + dir + "/INFO.3: No such file or directory   Date >12-22-2026 10:00:00\r\n"
            "cannot open " + dir + "/INFO.5: No such file or directory   Date >12-22-2026 10:00:00\r\n")
      << "the trap logs each error; HELLO is no error";
}

TEST_F(StartUp, TheTrapLogsADateOutOfRangeAndAHostFileThatCannotBeRead) {
  WriteDropFile("INFO.0", "ann", "0");
  clock_.SetDate("01-01-2079");
  Run("LOCAL");
  fs::remove(dir_ / "DOZEY.DTE");
  // A directory under the stamp file's name makes reading it fail whatever the user's rights. The
  // remove before it clears any file the first run left, and does nothing if there is none.
  fs::create_directory(dir_ / "DOZEY.DTE");
  clock_.SetDate("12-22-2026");
  Run("LOCAL");
  const std::string log = ErrorLog();
  const std::string first_line =
      "cannot count the days to 01-01-2079: year outside 1753 to 2078   Date >01-01-2079 "
      "10:00:00\r\n";
  EXPECT_EQ(log.substr(0, first_line.size()), first_line);
  // What failed on the file, the file, and the system's reason.
  EXPECT_TRUE(std::regex_match(log.substr(first_line.size()),
                               std::regex("cannot [a-z ]+ " + (dir_ / "DOZEY.DTE").string() +
                                          ": [A-Za-z ]+   Date >12-22-2026 10:00:00\r\n")))
      << log;
  EXPECT_EQ(LocalScreen().Row(5), "") << "never shown";
}

TEST_F(StartUp, HangUpsAndTheTimeLimitAreNoErrors) {
  WriteDropFile("INFO.0", "ann", "0");
  Run("LOCAL");  // no key ever comes: the caller's time runs out
  ASSERT_NE(console_->output.find("Time Has EXPIRED"), std::string::npos);
  WriteDropFile("INFO.1", "ann", "2400");
  links_.link.drop_carrier_after_sent = 10;
  Run("1");
  ASSERT_NE(console_->output.find("CARRIER DROPPED"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "DEBUG.MUL"));
}

TEST_F(StartUp, TheIdleTimeOutOfTheSettingsEndsAVisit) {
  WriteDropFile("INFO.0", "ann", "0");
  devices_.settings.IdleMinutes = 2;
  Run("LOCAL");  // no key ever comes
  EXPECT_NE(console_->output.find("Idle Time Has EXPIRED"), std::string::npos);
  // Two idle minutes are 120 seconds, against 1800 for the caller's whole time.
  EXPECT_LT(clock_.waited, 200) << "long before the caller's 30 minutes";
  std::ifstream log(dir_ / "DOZEY.LOG", std::ios::binary);
  std::string line;
  std::getline(log, line);
  // Date, time and the blank after each take 20 characters. getline drops the line feed but leaves
  // the carriage return, which is therefore part of the expected text.
  EXPECT_EQ(line.substr(20), "Node 0 player 1 Grey Knight: idle, nothing handed over\r")
      << "after the date and time, yyyy-mm-dd hh:mm:ss";
}

TEST_F(StartUp, OnlyTheDropFilesStartIsRead) {
  // Item 13 runs past the read limit, so item 14 is absent and the run ends silently.
  std::string text = "1\r\n3\r\nx\r\nx\r\n30\r\nBob\r\nann\r\nlee\r\n0\r\n0\r\n0\r\nINTERNAL\r\n";
  // As many filler characters as the limit itself, so the cut falls inside this item whatever the
  // limit is set to.
  text += std::string(dozey::kDropFileReadLimit, 'x') + "\r\nx\r\n";
  WriteFile("INFO.0", text);
  EXPECT_EQ(Run("LOCAL"), 0);
  EXPECT_EQ(consoles_opened_, 0);
}

TEST_F(StartUp, TheNodeDigitIsTheLastCharacter) {
  WriteDropFile("INFO.7", "seven", "0");
  WriteDropFile("info.3", "three", "0");  // the host's case does not matter
  struct Case {
    const char* tail;
    const char* status;
  } cases[] = {
      {"17", "seven lee (Grey Knight) on port 0 at 0"},
      {"local 3", "three lee (Grey Knight) on port 0 at 0"},
  };
  for (const Case& c : cases) {
    Run(c.tail);  // no key ever comes: the visit ends when the caller's time is up
    EXPECT_NE(console_->output.find(std::string("\x1b[25;1H\x1b[0;1;36;40m") + c.status),
              std::string::npos)
        << c.tail;
  }
}

TEST_F(StartUp, ASpeedOffTheListIsLoggedInTheCurrentDirectory) {
  WriteDropFile("INFO.1", "ann", "600");
  Run("1");
  EXPECT_EQ(ErrorLog(), "Invalid Baudrate Error!   Date >12-22-2026 10:00:00\r\n");
  EXPECT_NE(LocalScreen().Dump().find("Error Initializing Port!"), std::string::npos);
  EXPECT_TRUE(links_.requests.empty());
}

TEST_F(StartUp, TheBoardsConnectionLeavesTheConsoleWithoutAScreen) {
  WriteDropFile("INFO.2", "ann", "2400", "FOSSIL");
  Run("2");
  EXPECT_EQ(consoles_opened_, 0);
  ASSERT_EQ(links_.requests.size(), 1u);
  EXPECT_FALSE(links_.requests[0].internal);
  EXPECT_EQ(links_.requests[0].port, 1);
  EXPECT_EQ(links_.requests[0].speed, 2400);
}

TEST_F(StartUp, TheConsoleAndTheConnectionGoByOnePortRule) {
  // The port's text becomes a whole number within bounds: "1.9" gives 1, "-2" gives 0, and
  // "99999999999" stops at 2147483647. The sysop's console is left out only when the driver is
  // FOSSIL and that number is above 0, so "-2" opens one just as "0" does.
  struct Case {
    const char* port;
    const char* driver;
    int opened;    // the port the connection was asked for
    int consoles;  // sysop's consoles opened: none on the board's connection
  } cases[] = {
      {"300", "FOSSIL", 300, 0},
      {"300", "INTERNAL", 300, 1},
      {"0", "FOSSIL", 0, 1},
      {"-2", "FOSSIL", 0, 1},
      {"1.9", "FOSSIL", 1, 0},
      {"99999999999", "FOSSIL", 2147483647, 0},
  };
  for (const Case& c : cases) {
    // The cases share one fixture, so requests and openings counted for the last case have to be
    // cleared.
    links_.requests.clear();
    consoles_opened_ = 0;
    WriteDropFile("INFO.2", "ann", "2400", c.driver, c.port);
    Run("2");
    ASSERT_EQ(links_.requests.size(), 1u) << c.port << c.driver;
    EXPECT_EQ(links_.requests[0].port, c.opened) << c.port << c.driver;
    EXPECT_EQ(consoles_opened_, c.consoles) << c.port << c.driver;
  }
}
