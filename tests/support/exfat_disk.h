#pragma once

#include <sys/types.h>

#include <string>

#include "support/platform_test_kit.h"

// An exFAT image of its own mounted through exfat-fuse on a loop device, in a mount namespace
// of this process's own, as a board keeps WYRM's directory on a USB stick: a disk that
// ignores case, kept by a FUSE driver. Where the machine cannot (no root, no FUSE, the tools
// missing), nothing is mounted and `why_not` says why.
class ExfatDisk {
 public:
  ExfatDisk();
  ~ExfatDisk();
  ExfatDisk(const ExfatDisk&) = delete;
  ExfatDisk& operator=(const ExfatDisk&) = delete;

  const std::string& why_not() const { return why_not_; }  // empty once mounted
  std::string operator/(const std::string& name) const { return point_ + "/" + name; }

 private:
  void Mount();
  TempDir work_;
  std::string point_;
  std::string why_not_;
  pid_t driver_ = -1;
};
