#include "hostfiles/lock_file.h"

#include <string_view>

#include "platform/files.h"
#include "terminal/terminal.h"
#include "terminal/utilities.h"

namespace dozey {

namespace {

constexpr std::string_view kLockContent = "K\r\n";
constexpr int kTests = 30;
constexpr int kTicksBetweenTests = 18;
constexpr int kDenialTicks = 54;
constexpr int kMessageRow = 20;
constexpr int kMessageColumn = 50;

// An empty lock file is no lock; when the name is free another node may still win the race
// to create it, which counts as a failed test.
bool TryTake(const std::string& lock_path) {
  return !FileExists(lock_path) && CreateExclusive(lock_path, kLockContent);
}

void ShowAt(Terminal& term, std::string_view text) {
  term.Locate(kMessageRow, kMessageColumn);
  term.PrintText(text);
}

// Waits for the other node to let go; a lock never given back is stale and taken over.
void WaitForLock(Terminal& term, const std::string& lock_path) {
  term.SetColor(4, 0);
  ShowAt(term, "Waiting for file access... ");
  for (int test = 0; test < kTests; ++test) {
    term.Delay(kTicksBetweenTests);
    if (TryTake(lock_path)) {
      ShowAt(term, std::string(26, ' '));
      return;
    }
  }
  ShowAt(term, "Denied.... inform your sysop !");
  term.Delay(kDenialTicks);
  ShowAt(term, "Locking regardless...carry on ");
  term.Delay(kDenialTicks);
  ShowAt(term, std::string(30, ' '));
  // Renamed over the old lock in one step, so no other node ever sees it empty (free).
  ReplaceFile(lock_path, kLockContent);
}

}  // namespace

std::string LockName(const std::string& guarded_path) {
  if (guarded_path.empty()) throw FileError("a lock needs the name of the file it guards");
  std::string lock = guarded_path;
  const bool lower = lock.back() >= 'a' && lock.back() <= 'z';
  lock.back() = lower ? 'x' : 'X';
  return lock;
}

FileLock::FileLock(Terminal& term, std::string guarded_path)
    : lock_path_(LockName(guarded_path)) {
  // What the caller was shown so far leaves before this node may sit waiting on the lock.
  term.Flush();
  if (!TryTake(lock_path_)) WaitForLock(term, lock_path_);
  ours_ = IdentifyFile(lock_path_);
  held_ = true;
}

FileLock::~FileLock() {
  try {
    Unlock();
  } catch (const FileError&) {
    // Nothing may leave a destructor; a lock that cannot be removed is taken over as stale
    // by the next node that wants the file.
  }
}

void FileLock::Unlock() {
  if (!held_) return;
  held_ = false;
  // When another node took the lock over as stale, the lock file there now (if any) is that
  // node's: removing it would let a third node in beside it.
  if (ours_ && IdentifyFile(lock_path_) == ours_) RemoveFile(lock_path_);
}

}  // namespace dozey
