#pragma once

#include <string>

#include "platform/process/descriptor.h"

namespace dozey {

// Wakes a wait as soon as the file under a name goes from it (removed, renamed away, or
// replaced by another file renamed over it). The file itself is watched, not its directory,
// so the comings and goings of every other file there (other locks, WYRM's own files) never
// wake the wait. On a FUSE disk the directory is watched as well, for the name in any case:
// a driver of a disk that ignores case (exFAT) cannot tell the kernel that two spellings are
// one name, so the kernel keeps a file of its own for each spelling looked up, and a removal
// under one never reaches the file followed under another. The kernel reports
// only this machine's changes: on a network share (NFS, SMB) there is no watch, and there as
// on FUSE (sshfs) a waiter keeps looking on its own clock for what another machine does.
class NameWatch {
 public:
  // Decides by the directory of `path` whether a watch can be kept there, and how.
  explicit NameWatch(const std::string& path);

  // Readable once the followed file may have gone; negative when there is no watch.
  int fd() const { return fd_.fd(); }
  // Follows the file now under `path`, a name in the same directory, in place of the one
  // followed before; false when there is none (it has gone already, which on FUSE is asked
  // of the disk, past what the kernel still shows under the name). True where there is no
  // watch, and where the file cannot be watched: its going then shows only at the next look
  // on the clock.
  bool Follow(const std::string& path);
  // Takes what has come in; true when the followed file went or changed (or the watch lost
  // track, and the name must be looked at again).
  bool Went();

 private:
  Descriptor fd_;
  int followed_ = -1;   // the watch of the file followed now
  bool fuse_ = false;
  int directory_ = -1;  // the watch of its directory, on FUSE
  std::string name_;    // its name in upper case, as the directory's events are matched
};

}  // namespace dozey
