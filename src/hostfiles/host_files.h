#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace dozey {

class LockFiles;
class LockWait;

// A file of 4-byte records held open from a look at a record to the write that follows it
// (see platform/files/record_file.h).
class OpenRecordFile {
 public:
  virtual ~OpenRecordFile() = default;
  virtual std::int32_t Read(long record) const = 0;
  virtual void Write(long record, std::int32_t value) = 0;
  virtual void SyncAndClose() = 0;
  virtual void PutBack() noexcept = 0;
};

// A file open to be appended to (see AppendFile in platform/files/file_ops.h).
class OpenAppendFile {
 public:
  virtual ~OpenAppendFile() = default;
  virtual unsigned long long Length() const = 0;
  virtual void Append(std::string_view bytes) = 0;
  virtual void FlushToDisk() = 0;
  virtual void Close() = 0;
  virtual bool CutBackTo(unsigned long long length) noexcept = 0;
};

// Every call the way home makes on the board's shared files, their locks' included, so that
// it can run over a file system of its own as well as the disk. Each does what its namesake
// of platform/files does.
class HostFiles {
 public:
  virtual ~HostFiles() = default;
  virtual LockWait& Wait() = 0;
  virtual LockFiles& Locks() = 0;
  virtual std::int32_t ReadRecord32(const std::string& path, long record) = 0;
  virtual std::unique_ptr<OpenRecordFile> OpenRecords(const std::string& path) = 0;
  virtual std::unique_ptr<OpenAppendFile> OpenForAppending(const std::string& path) = 0;
  virtual bool NamePresent(const std::string& path) = 0;
  virtual std::string ReadFileEnd(const std::string& path, std::size_t limit) = 0;
  virtual void RemoveFile(const std::string& path) = 0;
  virtual void FlushDirectoryOfFile(const std::string& path) = 0;
  // 32 bits that two nodes draw alike only by chance (see platform/process/fresh_draw.h).
  virtual std::uint32_t FreshDraw() = 0;
};

}  // namespace dozey
