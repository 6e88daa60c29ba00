/*
 * Checks what DiskOf tells about /proc, and that a directory which does not exist throws FileError
 * instead of giving a guess.
 */
#include "platform/files/disk_kind.h"

#include <gtest/gtest.h>

#include "platform/files/file_errors.h"

namespace {

TEST(DiskKind, TheMountTableNamesTheDisk) {
  const dozey::Disk proc = dozey::DiskOf("/proc/self");
  EXPECT_EQ(proc.type, "proc");
  EXPECT_EQ(proc.mount_point, "/proc");
  EXPECT_EQ(proc.kind, dozey::Disk::Kind::Local);
  EXPECT_THROW(dozey::DiskOf("/no/such/directory"), dozey::FileError);
}

}  // namespace
