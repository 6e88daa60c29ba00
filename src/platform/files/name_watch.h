#pragma once

#include <string>

#include "platform/process/descriptor.h"

namespace dozey {

// Wakes a wait as soon as one file's name goes from its directory (removed, or renamed
// away), in any case of its letters. Only a disk of this machine reports every change: on a
// share (FUSE, NFS, SMB) another machine's changes never show, so there is no watch there
// and a waiter keeps looking on its own clock.
class NameWatch {
 public:
  explicit NameWatch(const std::string& path);

  // Readable once the name may have gone; negative when there is no watch.
  int fd() const { return fd_.fd(); }
  // Takes what has come in; true when the name went (or when the watch lost track and the
  // name must be looked at again).
  bool NameWent();

 private:
  Descriptor fd_;
  std::string name_;  // in lower case
};

}  // namespace dozey
