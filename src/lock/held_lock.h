#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/files/file_version.h"

namespace dozey {

class LockFiles;
class LockWait;
class LockWatch;

// A lock file found holding the guarded file, as it was when found.
struct FoundLock {
  std::string path;
  FileVersion version;
  bool operator==(const FoundLock& other) const {
    return path == other.path && version.SameContentAndTime(other.version);
  }
};

// The lock name for a guarded file: its last character replaced by X.
std::string LockName(const std::string& guarded_path);

// Whether the lock of `guarded_path`, a file of this program's own whose every holder writes
// one line and lets go, is free or comes free within a second. One whose time says it has
// stood longer than a stale lock's whole count was left by a node that died, and is taken
// over at once; a younger one still there after the second is a live node's.
bool OwnLockFreeWithinASecond(LockWait& wait, LockFiles& files, const std::string& guarded_path);

// Holds the lock of one shared file from the moment its lock file is this node's until Unlock
// or the end of its scope, so every way out of the program gives the lock back, one that
// leaves while the lock is still being taken included. A lock file under the lock name in
// upper or lower case holds the file too: another program may spell it so. What the wait
// shows and the files it looks at come through `wait` and `files`, which outlive it.
class HeldLock {
 public:
  HeldLock(LockWait& wait, LockFiles& files, std::string guarded_path);  // waits, then takes it
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  void Unlock();

  // The lock file this node made, as it wrote it, told from any later one under the same name
  // by its size and time of making, and by its inode number where the share showed one number
  // for both names the file had when it was linked. A stale lock is only ever taken over once
  // it has stood unchanged through the whole wait, so a lock made in its place is always at
  // least 36 seconds younger.
  struct Mark {
    FileVersion version;
    bool inode_kept = false;
    bool Is(const FileVersion& found) const;
  };

 private:
  struct Held {
    LockFiles& files;
    std::string lock_path;
    std::optional<Mark> ours;
    ~Held();
    void GiveBack();
  };
  // Waits for the holder to let go; true once this node holds the lock, false when the stale
  // lock changed hands during the denial and the wait begins again.
  bool WaitForLock(std::optional<FoundLock> waited_on);
  // After the denial: the stale lock, unless it went (`went_meanwhile`) or changed meanwhile.
  bool TakeOver(const FoundLock& stale, bool went_meanwhile);
  // One test: true once the lock is this node's; else `holder` is what holds it.
  bool Take(std::optional<FoundLock>& holder);
  // Tests until the lock is this node's or the file that holds it is followed by `watch`.
  bool TakeOrFollow(LockWatch& watch, std::optional<FoundLock>& holder);
  LockWait& wait_;
  LockFiles& files_;
  std::string lock_name_;  // the spelling this node makes its lock under
  std::vector<FoundLock> claims_seen_;  // other nodes' claims on stale locks, as found
  Held held_;
};

}  // namespace dozey
