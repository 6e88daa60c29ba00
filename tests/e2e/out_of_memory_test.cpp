// The heap runs out while the door holds a lock: the exception that says so must still end
// the visit in the error trap, with the terminal given back as it was, the lock removed and
// the error trap's status, never a crash in the C++ library's own reserve for that moment.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "e2e/expected_screens.h"
#include "e2e/host_dir.h"
#include "e2e/whole_visit.h"

namespace {

TEST(OutOfMemory, AnExhaustedHeapUnderALockEndsInTheErrorTrap) {
  if (getenv("DOZEY_E2E_EMULATOR") != nullptr) GTEST_SKIP() << "no preloading under an emulator";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator must come first, before any preloaded one";
#endif
  HostDir host;
  host.WriteDayStamps(500, kInstallStamp);
  DropFile drop;
  host.Write("INFO.4", drop.Text());
  // The dynamically linked door, the same code as the static one, takes a preloaded library.
  const std::string door = host.File("dozey");
  std::filesystem::copy_file(DOZEY_DYNAMIC_BINARY, door,
                             std::filesystem::copy_options::overwrite_existing);
  PtyProgram shell = host.Door({});
  shell.path = "/bin/sh";
  // The heap is used up as the first credit opens the player's new mail file, under its lock.
  shell.args = {"-c",
                "stty -g; LD_PRELOAD=\"$1\" DOZEY_HEAP_RUNS_OUT_AT=MAIL1.DAT \"$0\" 4; "
                "echo \"door ended $?\"; stty -g",
                door, DOZEY_HEAP_RUNS_OUT};
  PtySession session(shell);
  ASSERT_TRUE(session.ReadUntil(kEntryPrompt, kScreenTimeoutMs)) << session.screen().Dump();
  // All the gold in hand into the bank and home to the player's own alias, then out.
  const std::pair<const char*, const char*> steps[] = {
      {"E", kSquarePrompt},
      {"Y", "Saga Of The Grey Wyrm - Bank"},
      {"D", "AMOUNT:"},
      {"1\r", "Press a key, Ann"},
      {" ", kSquarePrompt},
      {"Y", "Saga Of The Grey Wyrm - Bank"},
      {"T", "AMOUNT:"},
      {"1\r", "And who would you like to send this to?"},
      {"grey knight\r", "Press a key, Ann"},
      {" ", kSquarePrompt},
  };
  for (const auto& [keys, until] : steps) {
    session.Send(keys);
    ASSERT_TRUE(session.ReadUntil(until, kScreenTimeoutMs)) << keys << session.screen().Dump();
  }
  session.Send("Q");
  ExpectCleanExit(session.WaitForExit(kExitTimeoutMs));

  EXPECT_NE(session.output().find("door ended 0"), std::string::npos) << session.output();
  const auto printed = TerminalSettingsPrinted(session.output());
  ASSERT_EQ(printed.size(), 2u) << session.output();
  EXPECT_EQ(printed[1], printed[0]) << "the terminal as it was";
  EXPECT_TRUE(host.LockFiles().empty());
  EXPECT_NE(host.DayStamp(2), TodayNumber()) << "no stamp after a failed credit";
}

}  // namespace
