#pragma once

#include <string>

#include "hostfiles/terminal_lock_wait.h"
#include "lock/held_lock.h"
#include "lock/lock_files.h"

namespace dozey {

class Terminal;

// The lock of one shared file on the disk, waited for on the node's terminal (see HeldLock).
class FileLock {
 public:
  FileLock(Terminal& term, std::string guarded_path);  // LockFile: waits, then takes it
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  void Unlock() { lock_.Unlock(); }  // UnlockFile

  using Mark = HeldLock::Mark;

 private:
  TerminalLockWait wait_;
  DiskLockFiles files_;
  HeldLock lock_;
};

// OwnLockFreeWithinASecond on the disk, any pause taken on the node's terminal.
bool OwnLockFreeWithinASecond(Terminal& term, const std::string& guarded_path);

}  // namespace dozey
