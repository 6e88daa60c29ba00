#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

// The ARM builds are driven under qemu-user (DOZEY_E2E_EMULATOR names it). A run the emulator
// cannot make as a board makes it is skipped there, saying why.

inline bool UnderEmulator() {
  const char* emulator = std::getenv("DOZEY_E2E_EMULATOR");
  return emulator != nullptr && *emulator != '\0';
}

inline constexpr const char* kStartedByAShell =
    "the test starts the door through a shell (or by exec), and another machine's program "
    "starts that way only with binfmt_misc";
inline constexpr const char* kSignalsAndLimits =
    "it is about signals and resource limits, which qemu-user handles itself";
inline constexpr const char* kHidesProc = "it hides /proc, which qemu-user needs itself";

#define SKIP_UNDER_EMULATOR(reason) \
  if (!UnderEmulator()) {           \
  } else                            \
    GTEST_SKIP() << "under the emulator: " << (reason)
