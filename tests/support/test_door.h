#pragma once

#include <functional>
#include <string>

#include "door/door.h"
#include "support/fakes.h"
#include "support/screen.h"

// A Door on fakes: a player Ann Lee (alias Dragon), player number 7, ANSI on, in a program
// directory of its own under /tmp that is removed afterwards. Remote() opens a fake line at
// 2400 so the caller's bytes can be looked at too; otherwise the door is in local mode.
struct TestDoor {
  enum class Line { Local, Remote };
  explicit TestDoor(Line line = Line::Local);
  ~TestDoor();

  // Runs the code and reports whether the run ended in it: through ExitDoor, or at the end of
  // the return to the host. Output is flushed first.
  bool RunToExit(const std::function<void(dozey::Door&)>& code);

  Screen LocalScreen() const;   // the console's bytes on a fresh screen
  Screen CallerScreen() const;  // the bytes sent on the line
  std::string Path(const std::string& name) const;  // a file in the program directory

  FakeClock clock;
  FakeLinkOpener links;
  ScriptedRandom random;
  FakeConsole* console;  // owned by the door's terminal
  dozey::Devices devices;
  dozey::Door door;
};
