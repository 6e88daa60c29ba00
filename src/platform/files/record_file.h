#pragma once

#include <cstdint>
#include <string>

#include "platform/process/descriptor.h"

namespace dozey {

// Fixed-length records of 4-byte little-endian values; record 1 is at offset 0.
// The file is created empty when missing; a record past the end reads as 0.
std::int32_t ReadRecord32(const std::string& path, long record);
void WriteRecord32(const std::string& path, long record, std::int32_t value);

// A file of 4-byte records (as ReadRecord32 and WriteRecord32 know them) held open for
// reading and writing from one look at a record to the write that follows it. Made empty
// when missing; a file the node may only read is a FileError at the open.
class RecordFile {
 public:
  explicit RecordFile(const std::string& path);

  std::int32_t Read(long record) const;
  // The record whole, or the file as it was: a disk that refuses part of a new record leaves
  // no torn record behind.
  void Write(long record, std::int32_t value);
  // What was written is on the disk itself, and the file is closed.
  void SyncAndClose();
  // The file as it was found: cut back to its length then, or gone again when it was made
  // here. For a run that ends before the write it was opened for.
  void PutBack() noexcept;

 private:
  std::string path_;
  bool made_ = false;
  Descriptor file_;
  long long length_found_ = 0;
};

}  // namespace dozey
