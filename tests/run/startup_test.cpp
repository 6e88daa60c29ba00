#include "run/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "run/door.h"
#include "run/drop_file.h"
#include "support/fakes.h"
#include "support/screen.h"

namespace fs = std::filesystem;

namespace {

// Lets the test keep the console that the run's own door owns and destroys.
class ConsoleStandIn : public dozey::Console {
 public:
  explicit ConsoleStandIn(FakeConsole& console) : console_(console) {}
  void Write(std::string_view bytes) override { console_.Write(bytes); }
  std::string ReadKey() override { return console_.ReadKey(); }
  int InputFd() const override { return console_.InputFd(); }
  void Restore() override { console_.Restore(); }

 private:
  FakeConsole& console_;
};

// A host directory of its own and the machine's devices as fakes.
class StartUp : public ::testing::Test {
 protected:
  StartUp()
      : dir_(fs::temp_directory_path() / ("dozey-startup-" + std::to_string(getpid()))),
        devices_{clock_, links_, random_, [this] { return OpenConsole(); },
                 (dir_ / "").string(), {}} {
    fs::create_directories(dir_);
    devices_.settings.BoardName = "Test Board";
  }
  ~StartUp() override { fs::remove_all(dir_); }

  std::unique_ptr<dozey::Console> OpenConsole() {
    console_ = std::make_unique<FakeConsole>(clock_);
    ++consoles_opened_;
    return std::make_unique<ConsoleStandIn>(*console_);
  }

  void WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  void WriteDropFile(const std::string& name, const std::string& first, const std::string& speed,
                     const std::string& driver = "INTERNAL") {
    const std::string lines[] = {"1", "3", "x", "x", "30", "`2Grey `0Knight", first, "lee",
                                 speed == "0" ? "0" : "1", "0", speed, driver, "x", "x"};
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    WriteFile(name, text);
  }

  int Run(const std::string& tail) { return dozey::RunDozey(tail, devices_); }

  Screen LocalScreen() const {
    Screen screen;
    if (console_ != nullptr) screen.Feed(console_->output);
    return screen;
  }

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
  for (const char* tail : {"HELLO", "LOCAL", "3", "5"}) {
    EXPECT_EQ(Run(tail), 0) << tail;
  }
  EXPECT_EQ(consoles_opened_, 0) << "nothing reaches the local screen";
  EXPECT_TRUE(links_.requests.empty());
  EXPECT_FALSE(fs::exists(dir_ / "INFO.3")) << "an empty drop file is deleted";
}

TEST_F(StartUp, OnlyTheDropFilesStartIsRead) {
  // Item 13 runs past the read limit, so item 14 is absent and the run ends silently.
  std::string text = "1\r\n3\r\nx\r\nx\r\n30\r\nBob\r\nann\r\nlee\r\n0\r\n0\r\n0\r\nINTERNAL\r\n";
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
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  Run("1");
  fs::current_path(before);
  std::ifstream log(dir_ / "DEBUG.MUL", std::ios::binary);
  const std::string line((std::istreambuf_iterator<char>(log)), {});
  EXPECT_EQ(line, "Invalid Baudrate Error!   Date >12-22-2026 10:00:00\r\n");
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
