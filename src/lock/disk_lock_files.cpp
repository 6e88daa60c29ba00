/*
 * Joins the lock code to the disk by passing each file question or action straight to the function
 * of the same name in the enclosing namespace, and by wrapping a NameWatch as the LockWatch that a
 * waiting node follows.
 */
#include "lock/lock_files.h"

#include "platform/files/any_case_names.h"
#include "platform/files/file_ops.h"
#include "platform/files/lock_look.h"
#include "platform/files/name_watch.h"
#include "platform/files/temporary_file.h"

namespace dozey {

namespace {

class DiskLockWatch final : public LockWatch {
 public:
  explicit DiskLockWatch(const std::string& path) : watch_(path) {}
  int fd() const override { return watch_.fd(); }
  bool Follow(const std::string& path) override { return watch_.Follow(path); }
  bool Went() override { return watch_.Went(); }

 private:
  NameWatch watch_;
};

}  // namespace

std::optional<FileVersion> DiskLockFiles::LookAtLockFile(const std::string& path) {
  // The `dozey::` matters here and below: the bare name would find this member first, and the call
  // would recurse without end.
  return dozey::LookAtLockFile(path);
}

std::optional<FileVersion> DiskLockFiles::VersionOf(const std::string& path) {
  return dozey::VersionOf(path);
}

std::vector<std::string> DiskLockFiles::OtherSpellingsPresent(const std::string& path) {
  return dozey::OtherSpellingsPresent(path);
}

std::optional<MadeFile> DiskLockFiles::CreateExclusive(const std::string& path,
                                                       std::string_view bytes) {
  return dozey::CreateExclusive(path, bytes);
}

void DiskLockFiles::RemoveFile(const std::string& path) { dozey::RemoveFile(path); }

// A take-over passes the version of the lock it removed as `stale`; removing an empty lock passes
// nothing.
void DiskLockFiles::RemoveLeftoverTemporaries(const std::string& dir,
                                              const std::optional<FileVersion>& stale) {
  dozey::RemoveLeftoverTemporaries(dir, stale);
}

bool DiskLockFiles::MayStillBeWritten(const FileVersion& empty_lock) {
  return dozey::MayStillBeWritten(empty_lock);
}

bool DiskLockFiles::MadeLongerAgoThan(const FileVersion& lock, long long seconds) {
  return dozey::MadeLongerAgoThan(lock, seconds);
}

// The caller owns the watch; one serves a whole wait, moved by Follow when another spelling holds
// the file.
std::unique_ptr<LockWatch> DiskLockFiles::Watch(const std::string& path) {
  return std::make_unique<DiskLockWatch>(path);
}

}  // namespace dozey
