/*
 * Sets up a Door on fakes: console attached first, then the player's record filled, then the line
 * opened from that record. RunToExit turns a DoorExit into a bool, and the two screen methods
 * replay the recorded bytes on a new Screen, so looking changes nothing.
 */
#include "support/test_door.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

namespace {

std::string MakeProgramDir() {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array.
  char name[] = "/tmp/dozey-test-XXXXXX";
  if (mkdtemp(name) == nullptr) throw std::runtime_error("cannot make a program directory");
  return std::string(name) + "/";
}

}  // namespace

TestDoor::TestDoor(Line line)
    : devices{clock,
              links,
              random,
              []() -> std::unique_ptr<dozey::Console> {
                // The fake console is attached once; a second one would leave `console` behind.
                throw std::logic_error("the test door's console is already attached");
              },
              MakeProgramDir(),
              {}},
      door(devices) {
  clock.WakeWhen([this] { return links.link.Waiting(); });
  auto owned = std::make_unique<FakeConsole>(clock);
  // The pointer is taken before ownership moves to the terminal, which keeps the console alive.
  console = owned.get();
  door.term.AttachConsole(std::move(owned));

  const bool remote = line == Line::Remote;
  dozey::PlayerState& player = door.player;
  player.ProgramDir = devices.program_dir;
  player.FirstName = "Ann";
  player.LastName = "Lee";
  player.FullName = "Ann Lee";
  player.RawFullName = "ann lee";
  player.Alias = "Dragon";
  player.ColouredAlias = "Dragon";
  player.PlayerNumber = 7;
  player.GraphicsMode = 3;
  player.ComPort = remote ? "1" : "0";
  player.BaudRate = remote ? 2400 : 0;
  player.CommDriver = "INTERNAL";
  player.BoardName = devices.settings.BoardName;
  player.MailFile = Path("MAIL7.DAT");

  door.term.AnsiEnabled = true;
  door.term.OpenConnection(player.BaudRate, player.ComPort, player.CommDriver);
}

TestDoor::~TestDoor() {
  // With an error_code remove_all reports a failure instead of throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(devices.program_dir, ignored);
}

bool TestDoor::RunToExit(const std::function<void(dozey::Door&)>& code) {
  bool exited = false;
  try {
    code(door);
    exited = door.term.RunEnded();
  } catch (const dozey::DoorExit&) {
    exited = true;
  }
  // Flushing can itself find the carrier lost and throw, which also counts as an exit.
  try {
    door.term.Flush();
  } catch (const dozey::DoorExit&) {
    exited = true;
  }
  return exited;
}

Screen TestDoor::LocalScreen() const {
  Screen screen;
  screen.Feed(console->output);
  return screen;
}

Screen TestDoor::CallerScreen() const {
  Screen screen;
  screen.Feed(links.link.sent);
  return screen;
}

std::string TestDoor::Path(const std::string& name) const { return devices.program_dir + name; }
