#pragma once

#include <optional>
#include <string>

#include "platform/files.h"

namespace dozey {

class Terminal;

// The lock name for a guarded file: its last character replaced by X.
std::string LockName(const std::string& guarded_path);

// Holds the lock of one shared file from LockFile until Unlock or the end of its scope, so
// every way out of the program gives the lock back.
class FileLock {
 public:
  FileLock(Terminal& term, std::string guarded_path);  // LockFile: waits, then takes it
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  void Unlock();  // UnlockFile

 private:
  std::string lock_path_;
  std::optional<FileIdentity> ours_;  // the lock file this node made
  bool held_ = false;
};

}  // namespace dozey
