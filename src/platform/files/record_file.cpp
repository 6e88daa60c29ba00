#include "platform/files/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "platform/files/file_errors.h"
#include "platform/files/plain_file.h"

namespace dozey {

namespace {

constexpr long kRecordSize = 4;

off_t RecordOffset(const std::string& path, long record) {
  // Records count from 1, so record 1 lies at offset 0 and record 3 at (3 - 1) * 4 = 8. The upper
  // limit is tested by division, because the multiplication below could overflow off_t.
  if (record < 1 || record - 1 > std::numeric_limits<off_t>::max() / kRecordSize) {
    throw FileError("no record " + std::to_string(record) + " in " + path);
  }
  return static_cast<off_t>(record - 1) * kRecordSize;
}

// Opens the file for reading, making it empty first when it is missing.
Descriptor OpenForReading(const std::string& path) {
  // Read-only comes first, so a file without write permission can still be read; creating is tried
  // only after ENOENT.
  Descriptor file = OpenPlainFile(path, O_RDONLY);
  if (!file.valid() && errno == ENOENT) file = OpenPlainFile(path, O_RDWR | O_CREAT);
  if (!file.valid()) ThrowFileError("cannot open", path);
  return file;
}

std::int32_t ReadAt(const Descriptor& file, const std::string& path, long record) {
  const off_t offset = RecordOffset(path, record);
  // What lies past the end of the file reads as zero bytes.
  unsigned char bytes[kRecordSize] = {};
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = pread(file.fd(), bytes + got, sizeof bytes - got, offset + got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowFileError("cannot read", path);
    // In a file of 6 bytes, record 2 gets its two low bytes from the file and keeps zeros in the
    // upper two.
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // The top byte is made unsigned before its shift, since 128 or more shifted left by 24 does not
  // fit an int.
  const std::uint32_t value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                              (static_cast<std::uint32_t>(bytes[3]) << 24);
  return static_cast<std::int32_t>(value);
}

void WriteAt(const Descriptor& file, const std::string& path, long record, std::int32_t value) {
  const off_t offset = RecordOffset(path, record);
  const auto bits = static_cast<std::uint32_t>(value);
  const unsigned char bytes[kRecordSize] = {
      static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
      static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
  // The size must be taken before the first write, as it is what a failed append is cut back to.
  struct stat before {};
  if (fstat(file.fd(), &before) != 0) ThrowFileError("cannot look at", path);
  std::size_t put = 0;
  while (put < sizeof bytes) {
    const ssize_t n = pwrite(file.fd(), bytes + put, sizeof bytes - put, offset + put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Saved at once, because ftruncate may overwrite errno. A write that takes nothing sets no
      // errno, so it is reported as EIO.
      const int error = n < 0 ? errno : EIO;
      // A disk that filled half-way through a new record leaves no torn record behind.
      if (before.st_size < offset + kRecordSize && ftruncate(file.fd(), before.st_size) != 0) {
        ThrowFileError("cannot cut back", path);
      }
      ThrowFileError("cannot write", path, error);
    }
    put += static_cast<std::size_t>(n);
  }
}

void CloseChecked(Descriptor& file, const std::string& path) {
  // close can report a write error that came late, so its result is checked here.
  if (close(file.Release()) != 0) ThrowFileError("cannot finish writing", path);
}

}  // namespace

// A record that cannot be is refused before the file is made.
std::int32_t ReadRecord32(const std::string& path, long record) {
  RecordOffset(path, record);
  return ReadAt(OpenForReading(path), path, record);
}

void WriteRecord32(const std::string& path, long record, std::int32_t value) {
  RecordOffset(path, record);
  Descriptor file = OpenPlainFile(path, O_WRONLY | O_CREAT);
  if (!file.valid()) ThrowFileError("cannot open", path);
  WriteAt(file, path, record, value);
  CloseChecked(file, path);
}

RecordFile::RecordFile(const std::string& path) : path_(path) {
  file_ = OpenPlainFile(path, O_RDWR);
  if (!file_.valid() && errno == ENOENT) {
    // O_EXCL makes sure that made_ is true only for a file this object created: if another process
    // makes it between the two opens, this one fails and the constructor throws. PutBack relies on
    // that before it unlinks.
    file_ = OpenPlainFile(path, O_RDWR | O_CREAT | O_EXCL);
    made_ = true;
  }
  if (!file_.valid()) ThrowFileError("cannot open", path);
  struct stat found {};
  if (fstat(file_.fd(), &found) != 0) ThrowFileError("cannot look at", path);
  length_found_ = found.st_size;
}

std::int32_t RecordFile::Read(long record) const { return ReadAt(file_, path_, record); }

void RecordFile::Write(long record, std::int32_t value) { WriteAt(file_, path_, record, value); }

void RecordFile::SyncAndClose() {
  // The flush needs the open descriptor, so it comes before the close. If it fails, the file is
  // still open and PutBack can still act on it.
  if (fsync(file_.fd()) != 0) ThrowFileError("cannot flush", path_);
  CloseChecked(file_, path_);
}

void RecordFile::PutBack() noexcept {
  if (!file_.valid()) return;
  if (made_) {
    unlink(path_.c_str());
  } else {
    // Nothing more can be done on the way out; the records it would cut read as zero anyway.
    [[maybe_unused]] const int cut = ftruncate(file_.fd(), static_cast<off_t>(length_found_));
  }
  file_.Close();
}

}  // namespace dozey
