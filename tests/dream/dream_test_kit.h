#pragma once

#include <string>
#include <string_view>

#include "door/screen_frame.h"
#include "dream/town_square.h"
#include "run/return_to_host.h"
#include "support/screen.h"
#include "support/test_door.h"

// What the dream tests share: the player they dream as, and a run's bytes cut into the
// screens it showed.

inline constexpr std::string_view kBoard = "Dreamland BBS";
inline constexpr std::string_view kAnnsStatusLine = "ann lee (Dragon) on port 1 at 2400";

// The test door's Ann Lee, on a line at 2400 and on the dream's own board.
inline void MeetAnn(TestDoor& t) {
  dozey::PlayerState& player = t.door.player;
  player.ComPort = "1";
  player.BaudRate = 2400;
  player.BoardName = std::string(kBoard);
  dozey::LocalStatusLine(t.door);
}

// Every screen starts with a clear; page n is the screen as it stood just before the clear
// that follows it.
inline int PageCount(const std::string& bytes) {
  int count = 0;
  for (auto at = bytes.find("\x1b[2J"); at != std::string::npos; at = bytes.find("\x1b[2J", at + 1))
    ++count;
  return count;
}

inline void ShowPage(Screen& screen, const std::string& bytes, int page) {
  std::size_t end = 0;
  for (int clears = 0; clears < page + 2 && end != std::string::npos; ++clears) {
    end = bytes.find("\x1b[2J", clears == 0 ? 0 : end + 1);
  }
  screen.Feed(end == std::string::npos ? bytes : bytes.substr(0, end));
}

// Colour of every cell from `column` for `length` cells, or -1 when they differ.
inline int ColourOfRun(const Screen& screen, int row, int column, int length) {
  const int colour = screen.Colour(row, column);
  for (int c = column; c < column + length; ++c) {
    if (screen.Colour(row, c) != colour) return -1;
  }
  return colour;
}

// The bytes the caller was sent after a place's clear, the place run to its end on one key.
inline std::string SentScreen(void (*place)(dozey::Door&)) {
  TestDoor t(TestDoor::Line::Remote);
  t.console->Type("x");
  place(t.door);
  t.door.term.Flush();
  const std::string& sent = t.links.link.sent;
  return sent.substr(sent.find("\x1b[2J") + 4);
}

// Ann on a new day, as the town square sends her in; a key missing from the script fails the
// test at once.
inline void MeetAnnToday(TestDoor& t) {
  MeetAnn(t);
  t.door.self.StartNewDay();
  t.clock.give_up_after = 60;
}

// A place of one screen on these keys; the screen it left.
inline Screen VisitPlace(TestDoor& t, void (*place)(dozey::Door&), std::string_view keys) {
  t.console->Type(keys);
  place(t.door);
  t.door.term.Flush();
  EXPECT_EQ(PageCount(t.console->output), 1);
  return t.LocalScreen();
}

// A visit from the town square to its end: the square's loop, then the way home it leads to.
inline void SquareAndHome(dozey::Door& door) {
  dozey::TownSquare(door);
  dozey::ReturnToHost(door);
}
