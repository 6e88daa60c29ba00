#include "lock/held_lock.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "lock/lock_files.h"
#include "lock/lock_wait.h"
#include "platform/files/exclusive_create.h"
#include "platform/files/file_errors.h"
#include "platform/files/lock_look.h"

namespace dozey {

namespace {

constexpr std::string_view kLockContent = "K\r\n";
constexpr int kTests = 30;
constexpr int kTicksBetweenTests = 18;
constexpr int kDenialTicks = 54;
constexpr double kFirstBackOffSeconds = 0.001;
constexpr int kBackOffDoublings = 8;
constexpr long long kCountSeconds = 36;
constexpr int kOwnLockLooks = 20;
constexpr double kBetweenOwnLockLooks = 0.05;

std::string DirectoryOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

// The lock this node made, as it wrote it. Whether the share keeps one inode number for both
// names of a file it was linked under shows in the number the lock name has now; when another
// node's file stands there already, the numbers differ and only size and time tell. A lock
// made in place had no second name to show it.
HeldLock::Mark MarkOf(LockFiles& files, const std::string& lock_path, const MadeFile& made) {
  if (!made.linked) return {made.version, false};
  const std::optional<FileVersion> now = files.VersionOf(lock_path);
  return {made.version,
          now && now->device == made.version.device && now->inode == made.version.inode};
}

// The right to remove one stale file, held by one node at a time: the nodes that judged it
// stale together race to make the claim, and only the one that made it may remove the file,
// once it has looked again and found it as judged. Nothing else removes a stale file (its
// own node, should it wake after all, removes only its own), so the file it finds is still
// the one it judged (a lock made afterwards is at least a count
// younger, so it never shows the same size and time), and no later node ever loses its lock
// to a slow one. Once the file is gone its claim guards nothing: a node that judged the same
// file a moment late and wins the claim then finds the file gone, and waits again; and the
// claims of files gone go with the leftovers at the next take-over.
//
// A claim a killed node left is itself stale: a node that finds the same claim standing,
// unchanged, when it comes to take the same file over again a whole count later (`seen` holds
// what it found before) removes it under a claim of its own on the claim, by the same rule.
// A live node holds a claim for a few file calls only, so a claim that outlasts the count of
// a lock is given up as a lock that outlasts it is.
class StaleClaim {
 public:
  StaleClaim(LockFiles& files, const FoundLock& stale, std::vector<FoundLock>& seen)
      : files_(files), stale_(stale), path_(ClaimPath(stale.path, stale.version)) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (const std::optional<MadeFile> made = files_.CreateExclusive(path_, kLockContent)) {
        mine_ = MarkOf(files_, path_, *made);
        return;
      }
      const std::optional<FileVersion> found = files_.LookAtLockFile(path_);
      if (!found) continue;
      const FoundLock standing{path_, *found};
      if (std::find(seen.begin(), seen.end(), standing) == seen.end()) {
        seen.push_back(standing);
        return;
      }
      StaleClaim on_claim(files_, standing, seen);
      if (!on_claim.Won() || !on_claim.RemoveStale()) return;
    }
  }
  StaleClaim(const StaleClaim&) = delete;
  StaleClaim& operator=(const StaleClaim&) = delete;
  ~StaleClaim() {
    if (!mine_) return;
    try {
      const std::optional<FileVersion> found = files_.VersionOf(path_);
      if (found && mine_->Is(*found)) files_.RemoveFile(path_);
    } catch (const FileError&) {
      // Left standing, it is taken for a dead node's claim and removed so a count later.
    }
  }

  bool Won() const { return mine_.has_value(); }
  // Removes the stale file when it is still as judged; whether it did.
  bool RemoveStale() {
    const std::optional<FileVersion> now = files_.LookAtLockFile(stale_.path);
    if (!now || !(FoundLock{stale_.path, *now} == stale_)) return false;
    files_.RemoveFile(stale_.path);
    return true;
  }

 private:
  LockFiles& files_;
  FoundLock stale_;
  std::string path_;
  std::optional<HeldLock::Mark> mine_;
};

// The lock under its own spelling, or else under one another program makes, that holds the
// file now. An empty lock file is no lock and goes on sight, under a claim, unless it is so
// young that its maker may still be writing it, or another node's claim on it stands (it is
// waited on then, as a lock is); one left by a node that died says that the temporaries of
// dead processes may stand beside it too.
std::optional<FoundLock> FindHolder(LockFiles& files, const std::string& lock_path) {
  std::vector<std::string> spellings = {lock_path};
  for (std::string& other : files.OtherSpellingsPresent(lock_path)) {
    spellings.push_back(std::move(other));
  }
  for (const std::string& path : spellings) {
    const std::optional<FileVersion> found = files.LookAtLockFile(path);
    if (!found) continue;
    const FoundLock holder{path, *found};
    if (found->size > 0 || files.MayStillBeWritten(*found)) return holder;
    std::vector<FoundLock> claims_seen;
    StaleClaim claim(files, holder, claims_seen);
    if (!claim.Won()) return holder;
    if (claim.RemoveStale()) files.RemoveLeftoverTemporaries(DirectoryOf(path), std::nullopt);
  }
  return std::nullopt;
}

// The lock made under `lock_path` while the name is free. A lock under another spelling that
// came in meanwhile is a program that cannot see ours: it goes first.
std::optional<HeldLock::Mark> MakeLock(LockFiles& files, const std::string& lock_path) {
  const std::optional<MadeFile> made = files.CreateExclusive(lock_path, kLockContent);
  if (!made) return std::nullopt;
  const HeldLock::Mark mark = MarkOf(files, lock_path, *made);
  if (files.OtherSpellingsPresent(lock_path).empty()) return mark;
  files.RemoveFile(lock_path);
  return std::nullopt;
}

// One test: the lock made when it was free, or else the lock that holds the file (nothing
// when the name was free but another node won the race to it and has let go since).
std::optional<HeldLock::Mark> TryTake(LockFiles& files, const std::string& lock_path,
                                      std::optional<FoundLock>& holder) {
  holder = FindHolder(files, lock_path);
  if (holder) return std::nullopt;
  const std::optional<HeldLock::Mark> made = MakeLock(files, lock_path);
  if (!made) holder = FindHolder(files, lock_path);
  return made;
}

// How long a node that found a freed lock taken by another node, `lost` times in this wait, waits
// before it looks at the next one freed: a random moment, up to twice as long each time. So a
// crowd of nodes waiting on one lock does not rush at it all at once whenever it is freed,
// each making a lock file of its own in vain: the first of them takes it, and the rest find
// it taken at the cost of one look. A node that waits alone never loses, and never waits so.
double BackOffSeconds(LockWait& wait, int lost) {
  const double longest = kFirstBackOffSeconds * (1 << std::min(lost - 1, kBackOffDoublings));
  return wait.Draw() * longest;
}

// A node died holding the stale lock just removed: what it was writing goes too, and the
// sysop is told.
void AfterTheTakeOver(LockWait& wait, LockFiles& files, const FoundLock& stale) {
  files.RemoveLeftoverTemporaries(DirectoryOf(stale.path), stale.version);
  try {
    wait.Log("stale lock taken over: " + stale.path + "  ");
  } catch (const FileError&) {
    // The sysop misses a line; the node goes on to take the lock.
  }
}

}  // namespace

bool HeldLock::Mark::Is(const FileVersion& found) const {
  if (!version.SameContentAndTime(found)) return false;
  return !inode_kept || (found.device == version.device && found.inode == version.inode);
}

bool HeldLock::Take(std::optional<FoundLock>& holder) {
  held_.ours = TryTake(files_, lock_name_, holder);
  if (!held_.ours) return false;
  held_.lock_path = lock_name_;
  return true;
}

bool HeldLock::TakeOrFollow(LockWatch& watch, std::optional<FoundLock>& holder) {
  for (;;) {
    if (Take(holder)) return true;
    if (watch.Follow(holder ? holder->path : lock_name_)) return false;
  }
}

// Waits for the holder to let go, looking again at once whenever its lock file goes (where
// the disk tells) and at every test of the clock. A lock that stands unchanged through 30
// tests is stale and is taken over; one that changes hands meanwhile is alive, and the count
// begins again: a lock file that went and was made again is another node's lock, however
// alike the two files look.
bool HeldLock::WaitForLock(std::optional<FoundLock> waited_on) {
  const std::unique_ptr<LockWatch> watching = files_.Watch(lock_name_);
  LockWatch& watch = *watching;
  // The lock may have gone before the watch began.
  if (!watch.Follow(waited_on ? waited_on->path : lock_name_) && TakeOrFollow(watch, waited_on)) {
    return true;
  }
  wait_.BeginMessages();
  wait_.ShowMessage("Waiting for file access... ");
  int lost = 0;
  for (int test = 0; test < kTests; ++test) {
    bool went = false;
    std::optional<FoundLock> now;
    const auto look_again = [&] {
      if (!watch.Went()) return false;
      went = true;
      if (lost > 0) wait_.Pause(BackOffSeconds(wait_, lost));
      // Taken again by another node already: its file is followed now, at the cost of one look.
      if (!watch.Follow(waited_on ? waited_on->path : lock_name_) && TakeOrFollow(watch, now)) {
        return true;
      }
      ++lost;
      return false;
    };
    if (wait_.DelayUnless(kTicksBetweenTests, watch.fd(), look_again) ||
        TakeOrFollow(watch, now)) {
      wait_.ShowMessage(std::string(26, ' '));
      return true;
    }
    if (went || !now || now != waited_on) {
      waited_on = now;
      test = -1;
    }
  }
  wait_.ShowMessage("Denied.... inform your sysop !");
  wait_.Delay(kDenialTicks);
  wait_.ShowMessage("Locking regardless...carry on ");
  wait_.Delay(kDenialTicks);
  wait_.ShowMessage(std::string(30, ' '));
  return TakeOver(*waited_on, watch.Went());
}

bool HeldLock::TakeOver(const FoundLock& stale, bool went_meanwhile) {
  std::optional<FoundLock> now;
  if (Take(now)) return true;
  if (went_meanwhile || now != stale) return false;
  // Of the nodes that counted it out together, the one whose claim on it stands removes it;
  // the rest wait on whichever node takes the lock next.
  StaleClaim claim(files_, stale, claims_seen_);
  if (!claim.Won() || !claim.RemoveStale()) return false;
  AfterTheTakeOver(wait_, files_, stale);
  // Made again under the stale lock's own spelling, which the program that spells it so can
  // see; unless a node that found the name free has taken the lock first.
  held_.ours = MakeLock(files_, stale.path);
  if (!held_.ours) return false;
  held_.lock_path = stale.path;
  return true;
}

bool OwnLockFreeWithinASecond(LockWait& wait, LockFiles& files, const std::string& guarded_path) {
  const std::string lock_path = LockName(guarded_path);
  for (int look = 1;; ++look) {
    const std::optional<FoundLock> holder = FindHolder(files, lock_path);
    if (!holder) return true;
    if (files.MadeLongerAgoThan(holder->version, kCountSeconds)) {
      std::vector<FoundLock> claims_seen;
      StaleClaim claim(files, *holder, claims_seen);
      if (claim.Won() && claim.RemoveStale()) {
        AfterTheTakeOver(wait, files, *holder);
        return true;
      }
    }
    if (look == kOwnLockLooks) return false;
    wait.Pause(kBetweenOwnLockLooks);
  }
}

std::string LockName(const std::string& guarded_path) {
  if (guarded_path.empty()) throw FileError("a lock needs the name of the file it guards");
  std::string lock = guarded_path;
  const bool lower = lock.back() >= 'a' && lock.back() <= 'z';
  lock.back() = lower ? 'x' : 'X';
  return lock;
}

HeldLock::HeldLock(LockWait& wait, LockFiles& files, std::string guarded_path)
    : wait_(wait), files_(files), lock_name_(LockName(guarded_path)), held_{files, {}, {}} {
  // What the caller was shown so far leaves before this node may sit waiting on the lock.
  wait_.Flush();
  std::optional<FoundLock> holder;
  if (Take(holder)) return;
  while (!WaitForLock(holder)) holder = FindHolder(files_, lock_name_);
}

void HeldLock::Unlock() { held_.GiveBack(); }

void HeldLock::Held::GiveBack() {
  if (!ours) return;
  const Mark mine = *ours;
  ours.reset();
  // When another node took the lock over as stale, the lock file there now (if any) is that
  // node's: removing it would let a third node in beside it.
  const std::optional<FileVersion> found = files.VersionOf(lock_path);
  if (found && mine.Is(*found)) files.RemoveFile(lock_path);
}

HeldLock::Held::~Held() {
  try {
    GiveBack();
  } catch (const FileError&) {
    // Nothing may leave a destructor; a lock that cannot be removed is taken over as stale
    // by the next node that wants the file.
  }
}

}  // namespace dozey
