#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "support/fakes.h"
#include "support/screen.h"
#include "support/test_door.h"
#include "terminal/terminal.h"

// What the terminal tests share: the bytes each end got, a terminal whose connection is not
// yet open, and a current directory of its own for the error log.

inline std::string LocalBytes(TestDoor& t) {
  t.door.term.Flush();
  return t.console->output;
}

inline std::string CallerBytes(TestDoor& t) {
  t.door.term.Flush();
  return t.links.link.sent;
}

// A terminal as start-up finds it, before OpenConnection.
struct BareTerminal {
  BareTerminal() {
    clock.WakeWhen([this] { return links.link.Waiting(); });
    auto owned = std::make_unique<FakeConsole>(clock);
    console = owned.get();
    term.AttachConsole(std::move(owned));
    term.AnsiEnabled = true;
  }

  Screen LocalScreen() {
    term.Flush();
    Screen screen;
    screen.Feed(console->output);
    return screen;
  }

  FakeClock clock;
  FakeLinkOpener links;
  dozey::Terminal term{clock, links};
  FakeConsole* console;
};

// The error log goes to the current directory: each test that writes it gets a fresh one.
class ScratchDirectory {
 public:
  ScratchDirectory() : previous_(std::filesystem::current_path()) {
    char name[] = "/tmp/dozey-cwd-XXXXXX";
    if (mkdtemp(name) == nullptr) throw std::runtime_error("cannot make a scratch directory");
    path_ = name;
    std::filesystem::current_path(path_);
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  std::string Read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};
