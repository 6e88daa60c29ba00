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
std::optional<FileIdentity> TryTake(const std::string& lock_path) {
  if (FileExists(lock_path)) return std::nullopt;
  return CreateExclusive(lock_path, kLockContent);
}

void ShowAt(Terminal& term, std::string_view text) {
  term.Locate(kMessageRow, kMessageColumn);
  term.PrintText(text);
}

}  // namespace

// Waits for the other node to let go; a lock never given back is stale and taken over.
void FileLock::WaitForLock(Terminal& term) {
  term.SetColor(4, 0);
  ShowAt(term, "Waiting for file access... ");
  for (int test = 0; test < kTests; ++test) {
    term.Delay(kTicksBetweenTests);
    held_.ours = TryTake(held_.lock_path);
    if (held_.ours) {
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
  held_.ours = ReplaceFile(held_.lock_path, kLockContent);
}

std::string LockName(const std::string& guarded_path) {
  if (guarded_path.empty()) throw FileError("a lock needs the name of the file it guards");
  std::string lock = guarded_path;
  const bool lower = lock.back() >= 'a' && lock.back() <= 'z';
  lock.back() = lower ? 'x' : 'X';
  return lock;
}

FileLock::FileLock(Terminal& term, std::string guarded_path)
    : held_{LockName(guarded_path), std::nullopt} {
  // What the caller was shown so far leaves before this node may sit waiting on the lock.
  term.Flush();
  held_.ours = TryTake(held_.lock_path);
  if (!held_.ours) WaitForLock(term);
}

void FileLock::Unlock() { held_.GiveBack(); }

void FileLock::Held::GiveBack() {
  if (!ours) return;
  const FileIdentity mine = *ours;
  ours.reset();
  // When another node took the lock over as stale, the lock file there now (if any) is that
  // node's: removing it would let a third node in beside it.
  if (IdentifyFile(lock_path) == mine) RemoveFile(lock_path);
}

FileLock::Held::~Held() {
  try {
    GiveBack();
  } catch (const FileError&) {
    // Nothing may leave a destructor; a lock that cannot be removed is taken over as stale
    // by the next node that wants the file.
  }
}

}  // namespace dozey
