#pragma once

#include <optional>
#include <string>

#include "platform/files.h"

namespace dozey {

class Terminal;

// The lock name for a guarded file: its last character replaced by X.
std::string LockName(const std::string& guarded_path);

// Holds the lock of one shared file from the moment its lock file is this node's until Unlock
// or the end of its scope, so every way out of the program gives the lock back, one that
// leaves while the lock is still being taken included.
class FileLock {
 public:
  FileLock(Terminal& term, std::string guarded_path);  // LockFile: waits, then takes it
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  void Unlock();  // UnlockFile

 private:
  // The lock file this node made, known by the file itself rather than by its name: a node
  // that took over a stale lock may have put its own under the same name since.
  struct Held {
    std::string lock_path;
    std::optional<FileIdentity> ours;
    ~Held();
    void GiveBack();
  };
  void WaitForLock(Terminal& term);
  Held held_;
};

}  // namespace dozey
