/*
 * The directory comes back with its trailing slash, so adding the executable's name gives a path
 * that must resolve to the running binary itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files/program_path.h"

namespace {

TEST(ProgramDirectory, IsTheRunningProgramsOwnDirectory) {
  const std::string dir = dozey::ProgramDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  EXPECT_EQ(dozey::ExecutableName(), "dozey_tests");
  EXPECT_TRUE(std::filesystem::equivalent(dir + dozey::ExecutableName(), "/proc/self/exe"));
}

}  // namespace
