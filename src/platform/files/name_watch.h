#pragma once

#include <string>

#include "platform/process/descriptor.h"

namespace dozey {

// Wakes a wait as soon as the file under a name goes from it (removed, renamed away, or
// replaced by another file renamed over it). The file itself is watched, not its directory,
// so the comings and goings of every other file there (other locks, WYRM's own files) never
// wake the wait. Only a disk of this machine reports every change: on a share (FUSE, NFS,
// SMB) another machine's changes never show, so there is no watch there and a waiter keeps
// looking on its own clock.
class NameWatch {
 public:
  // Decides by the directory of `path` whether a watch can be kept there.
  explicit NameWatch(const std::string& path);

  // Readable once the followed file may have gone; negative when there is no watch.
  int fd() const { return fd_.fd(); }
  // Follows the file now under `path`, in place of the one followed before; false when there
  // is none (it has gone already). True where there is no watch, and where the file cannot be
  // watched: its going then shows only at the next look on the clock.
  bool Follow(const std::string& path);
  // Takes what has come in; true when the followed file went or changed (or the watch lost
  // track, and the name must be looked at again).
  bool Went();

 private:
  Descriptor fd_;
  int followed_ = -1;  // the watch of the file followed now
};

}  // namespace dozey
