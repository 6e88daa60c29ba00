/*
 * Opens the caller's line with different speeds, ports and drivers, then hangs it up, delays and
 * purges it. A BareTerminal has no connection until OpenConnection is called, while a TestDoor
 * starts out local or remote; the fake link and its opener record what was asked and sent. A
 * refused opening and a lost carrier both end the run, after a message on the sysop's screen.
 */
#include <gtest/gtest.h>

#include <string>

#include "terminal_test_kit.h"

// Opening the caller's line, the carrier watch that ends a visit, and what becomes of the
// keys typed ahead.

TEST(OpenConnection, SpeedZeroIsLocalModeWithNoPort) {
  TestDoor t;
  EXPECT_TRUE(t.links.requests.empty());
  t.door.term.Shutdown();
  EXPECT_EQ(t.links.link.closed, 0);
  EXPECT_EQ(t.console->restored, 1);
}

TEST(OpenConnection, EverySpeedOnTheListOpensThePort) {
  for (long speed : {300L, 1200L, 2400L, 4800L, 9600L, 19200L, 38400L, 57600L, 115200L}) {
    BareTerminal b;
    b.term.OpenConnection(speed, "2", "INTERNAL");
    ASSERT_EQ(b.links.requests.size(), 1u) << speed;
    EXPECT_EQ(b.links.requests[0].speed, speed);
    EXPECT_EQ(b.links.requests[0].port, 2);
    EXPECT_TRUE(b.links.requests[0].internal);
    b.term.Shutdown();
    EXPECT_EQ(b.links.link.closed, 1) << "the port is closed at the end";
  }
}

TEST(OpenConnection, OnlyINTERNALInCapitalsChoosesTheBuiltInDriver) {
  for (const char* driver : {"internal", "FOSSIL", "Internal", ""}) {
    BareTerminal b;
    b.term.OpenConnection(2400, "1", driver);
    ASSERT_EQ(b.links.requests.size(), 1u);
    // A driver other than INTERNAL still opens the port; the request's internal flag is what
    // differs.
    EXPECT_FALSE(b.links.requests[0].internal) << driver;
  }
}

TEST(OpenConnection, PortZeroOpensNoPortButIsNotLocalMode) {
  BareTerminal b;
  b.term.OpenConnection(2400, "0", "INTERNAL");
  ASSERT_EQ(b.links.requests.size(), 1u);
  EXPECT_EQ(b.links.requests[0].port, 0);
  b.term.PrintText("hi");
  // PrintText gathers; the bytes reach the link when flushed.
  b.term.Flush();
  EXPECT_EQ(b.links.link.sent, "hi") << "what the opener gave takes the caller's bytes";
}

TEST(OpenConnection, ASpeedOffTheListIsLoggedAndEndsTheRun) {
  ScratchDirectory cwd;
  struct Run {
    long speed;
    double seconds_later;
  };
  // Both runs append to the same DEBUG.MUL. Each BareTerminal has its own clock, so the second, 61
  // seconds on, logs 10:01:01.
  for (const Run run : {Run{600, 0}, Run{14400, 61}}) {
    const long speed = run.speed;
    BareTerminal b;
    b.clock.Advance(run.seconds_later);
    EXPECT_THROW(b.term.OpenConnection(speed, "1", "INTERNAL"), dozey::DoorExit) << speed;
    EXPECT_TRUE(b.links.requests.empty());
    const Screen local = b.LocalScreen();
    EXPECT_EQ(local.Row(1), "");
    EXPECT_EQ(local.Row(2), "Error Initializing Port!");
  }
  EXPECT_EQ(cwd.Read("DEBUG.MUL"),
            "Invalid Baudrate Error!   Date >12-22-2026 10:00:00\r\n"
            "Invalid Baudrate Error!   Date >12-22-2026 10:01:01\r\n");
}

TEST(OpenConnection, TheBoardsConnectionTakesAnySpeed) {
  // With INTERNAL, 14400 and 600 end the run; with FOSSIL the speed goes to the opener as it is,
  // even -1.
  for (long speed : {14400L, 33600L, 600L, -1L}) {
    BareTerminal b;
    b.term.OpenConnection(speed, "1", "FOSSIL");
    ASSERT_EQ(b.links.requests.size(), 1u) << speed;
    EXPECT_EQ(b.links.requests[0].speed, speed);
    EXPECT_EQ(b.LocalScreen().Row(2), "") << speed;
  }
}

TEST(OpenConnection, ADeviceThatCannotBeOpenedIsLoggedAsWhatItIs) {
  ScratchDirectory cwd;
  BareTerminal b;
  // The reason for the failed opening goes into the log in place of the baud rate message, while
  // the sysop's screen shows the same text as for a bad speed.
  b.links.link.open_failure = "cannot open /dev/ttyS0: Permission denied";
  EXPECT_THROW(b.term.OpenConnection(38400, "1", "INTERNAL"), dozey::DoorExit);
  const Screen local = b.LocalScreen();
  EXPECT_EQ(local.Row(1), "");
  EXPECT_EQ(local.Row(2), "Error Initializing Port!");
  EXPECT_EQ(cwd.Read("DEBUG.MUL"),
            "cannot open /dev/ttyS0: Permission denied   Date >12-22-2026 10:00:00\r\n");
  EXPECT_TRUE(b.links.link.sent.empty());
}

TEST(CheckCarrier, AHangUpShowsTheSysopTheCentredMessageAndEndsTheRun) {
  TestDoor t(TestDoor::Line::Remote);
  t.links.link.carrier = false;
  EXPECT_TRUE(t.RunToExit([](dozey::Door& d) { d.term.PrintText("hello"); }));
  EXPECT_EQ(t.links.link.sent, "");
  const Screen local = t.LocalScreen();
  EXPECT_EQ(local.Row(1), "");
  // The message is 21 characters: (80 - 21) / 2 leaves 29 blanks, so it covers columns 30 to 50.
  EXPECT_EQ(local.Row(2), std::string(29, ' ') + "(**CARRIER DROPPED**)");
  EXPECT_EQ(local.Colour(2, 30), 12);
  EXPECT_EQ(local.Colour(2, 50), 12);
  EXPECT_EQ(local.Background(2, 30), 0);
  EXPECT_EQ(local.CursorRow(), 3);
  EXPECT_EQ(local.CursorColumn(), 1);
}

TEST(CheckCarrier, AHangUpWhileAMenuWaitsEndsTheRun) {
  TestDoor t(TestDoor::Line::Remote);
  // The carrier goes after 5 of the 12 bytes, and the y is 60 seconds off, so a wait that looked
  // at keys alone would run on to it.
  t.links.link.drop_carrier_after_sent = 5;
  t.console->PauseFor(60);
  t.console->Type("y");
  EXPECT_TRUE(t.RunToExit([](dozey::Door& d) {
    d.term.PrintText("Hello, world");
    d.term.HotKeyPrompt(" ", "", "Yy");
  }));
  EXPECT_EQ(t.links.link.sent, "Hello");
  EXPECT_LT(t.clock.MonotonicSeconds(), 1001) << "noticed at once, not when a key comes";
  EXPECT_NE(t.LocalScreen().Dump().find("(**CARRIER DROPPED**)"), std::string::npos);
}

TEST(CheckCarrier, LocalModeNeverLosesTheCarrier) {
  TestDoor t;
  t.links.link.carrier = false;
  EXPECT_FALSE(t.RunToExit([](dozey::Door& d) { d.term.PrintLine("still here", false, true); }));
  EXPECT_EQ(t.LocalScreen().Row(1), "still here");
}

TEST(Delay, NeitherReadsNorDropsKeys) {
  TestDoor t;
  t.console->Type("k");
  const double start = t.clock.MonotonicSeconds();
  t.door.term.Delay(18);
  // Delay counts in ticks: 18 of them last 18 / kTicksPerSecond seconds.
  EXPECT_NEAR(t.clock.MonotonicSeconds() - start, 18 / dozey::kTicksPerSecond, 0.01);
  EXPECT_EQ(t.console->ReadKey(), "k");
}

TEST(PurgeInput, DropsTheCallersKeysButNotTheSysops) {
  TestDoor t(TestDoor::Line::Remote);
  t.links.link.Receive("abc");
  t.console->Type("k");
  t.door.term.PurgeInput();
  EXPECT_EQ(t.links.link.purged, 1);
  // The sysop's key is read first either way, so the second prompt is the proof: had abc stayed,
  // it would answer a, not z.
  EXPECT_EQ(t.door.term.HotKeyPrompt("", "", "abckz"), "k");
  t.links.link.Receive("z");
  EXPECT_EQ(t.door.term.HotKeyPrompt("", "", "abckz"), "z");
}
