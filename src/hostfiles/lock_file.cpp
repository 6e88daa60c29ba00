/*
 * Ties the general lock code to the disk and a node's terminal, for callers without a HostFiles.
 */
#include "hostfiles/lock_file.h"

#include <utility>

namespace dozey {

// wait_ and files_ are declared before lock_, so they exist before it uses them and outlast it.
FileLock::FileLock(Terminal& term, std::string guarded_path)
    : wait_(term), lock_(wait_, files_, std::move(guarded_path)) {}

bool OwnLockFreeWithinASecond(Terminal& term, const std::string& guarded_path) {
  TerminalLockWait wait(term);
  DiskLockFiles files;
  return OwnLockFreeWithinASecond(wait, files, guarded_path);
}

}  // namespace dozey
