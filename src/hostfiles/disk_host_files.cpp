/*
 * Carries the HostFiles calls to the real disk, passing each one to the platform function or file
 * object of the same name. One-step calls go straight through, while an opened file comes back as
 * an object that owns the platform file, so a caller can look, write, and then close or undo on
 * one handle. No lock is taken in these calls: DayHandOver and AppendLinesLocked take the file's
 * lock first.
 */
#include "hostfiles/disk_host_files.h"

#include "platform/files/disk_flush.h"
#include "platform/files/file_ops.h"
#include "platform/files/file_tail.h"
#include "platform/files/host_path.h"
#include "platform/files/record_file.h"
#include "platform/process/fresh_draw.h"

namespace dozey {

namespace {

class DiskRecordFile final : public OpenRecordFile {
 public:
  explicit DiskRecordFile(const std::string& path) : file_(path) {}
  std::int32_t Read(long record) const override { return file_.Read(record); }
  void Write(long record, std::int32_t value) override { file_.Write(record, value); }
  void SyncAndClose() override { file_.SyncAndClose(); }
  // Runs inside WriteOnDisk's catch block; being noexcept, it would end the program rather than
  // let a second exception replace the first.
  void PutBack() noexcept override { file_.PutBack(); }

 private:
  RecordFile file_;
};

class DiskAppendFile final : public OpenAppendFile {
 public:
  explicit DiskAppendFile(const std::string& path) : file_(path) {}
  unsigned long long Length() const override { return file_.Length(); }
  void Append(std::string_view bytes) override { file_.Append(bytes); }
  void FlushToDisk() override { file_.FlushToDisk(); }
  void Close() override { file_.Close(); }
  bool CutBackTo(unsigned long long length) noexcept override { return file_.CutBackTo(length); }

 private:
  AppendFile file_;
};

}  // namespace

// The dozey:: is needed: inside the member the bare name finds the member itself, and the call
// would recurse without end.
std::int32_t DiskHostFiles::ReadRecord32(const std::string& path, long record) {
  return dozey::ReadRecord32(path, record);
}

std::unique_ptr<OpenRecordFile> DiskHostFiles::OpenRecords(const std::string& path) {
  return std::make_unique<DiskRecordFile>(path);
}

std::unique_ptr<OpenAppendFile> DiskHostFiles::OpenForAppending(const std::string& path) {
  return std::make_unique<DiskAppendFile>(path);
}

bool DiskHostFiles::NamePresent(const std::string& path) { return dozey::NamePresent(path); }

std::string DiskHostFiles::ReadFileEnd(const std::string& path, std::size_t limit) {
  return dozey::ReadFileEnd(path, limit);
}

void DiskHostFiles::RemoveFile(const std::string& path) { dozey::RemoveFile(path); }

void DiskHostFiles::FlushDirectoryOfFile(const std::string& path) {
  dozey::FlushDirectoryOfFile(path);
}

std::uint32_t DiskHostFiles::FreshDraw() { return dozey::FreshDraw(); }

}  // namespace dozey
