#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/exclusive_create.h"
#include "platform/files/file_version.h"

namespace dozey {

// Wakes a wait as soon as the file followed goes from its name (see platform/files/name_watch.h).
class LockWatch {
 public:
  virtual ~LockWatch() = default;
  // Readable once the followed file may have gone; negative when there is no watch.
  virtual int fd() const = 0;
  // Follows the file now under `path`; false only when there is none.
  virtual bool Follow(const std::string& path) = 0;
  // True when the followed file went or changed since the last call.
  virtual bool Went() = 0;
};

// Every call on the file system the lock protocol makes, so that it can run over a file system
// of its own as well as the disk. Each does what its namesake of platform/files does.
class LockFiles {
 public:
  virtual ~LockFiles() = default;

  virtual std::optional<FileVersion> LookAtLockFile(const std::string& path) = 0;
  virtual std::optional<FileVersion> VersionOf(const std::string& path) = 0;
  virtual std::vector<std::string> OtherSpellingsPresent(const std::string& path) = 0;
  virtual std::optional<MadeFile> CreateExclusive(const std::string& path,
                                                  std::string_view bytes) = 0;
  virtual void RemoveFile(const std::string& path) = 0;
  virtual void RemoveLeftoverTemporaries(const std::string& dir,
                                         const std::optional<FileVersion>& stale) = 0;
  virtual bool MayStillBeWritten(const FileVersion& empty_lock) = 0;
  virtual bool MadeLongerAgoThan(const FileVersion& lock, long long seconds) = 0;
  virtual std::unique_ptr<LockWatch> Watch(const std::string& path) = 0;
};

// The same calls on the disk itself.
class DiskLockFiles final : public LockFiles {
 public:
  std::optional<FileVersion> LookAtLockFile(const std::string& path) override;
  std::optional<FileVersion> VersionOf(const std::string& path) override;
  std::vector<std::string> OtherSpellingsPresent(const std::string& path) override;
  std::optional<MadeFile> CreateExclusive(const std::string& path,
                                          std::string_view bytes) override;
  void RemoveFile(const std::string& path) override;
  void RemoveLeftoverTemporaries(const std::string& dir,
                                 const std::optional<FileVersion>& stale) override;
  bool MayStillBeWritten(const FileVersion& empty_lock) override;
  bool MadeLongerAgoThan(const FileVersion& lock, long long seconds) override;
  std::unique_ptr<LockWatch> Watch(const std::string& path) override;
};

}  // namespace dozey
