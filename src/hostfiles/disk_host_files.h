/*
 * Joins the disk's file calls with the two things a lock on them needs, the terminal wait and the
 * lock files, so that code written against HostFiles can run on the disk.
 */
#pragma once

#include "hostfiles/host_files.h"
#include "hostfiles/terminal_lock_wait.h"
#include "lock/lock_files.h"

namespace dozey {

class Terminal;

// The board's files on the disk itself, their locks waited for on the node's terminal.
class DiskHostFiles final : public HostFiles {
 public:
  explicit DiskHostFiles(Terminal& term) : wait_(term) {}
  // This and Locks() lend out members, so the references are good only while this object lives;
  // WriteDayStamp(Door&) keeps it on the stack for the whole call.
  LockWait& Wait() override { return wait_; }
  LockFiles& Locks() override { return locks_; }
  std::int32_t ReadRecord32(const std::string& path, long record) override;
  std::unique_ptr<OpenRecordFile> OpenRecords(const std::string& path) override;
  std::unique_ptr<OpenAppendFile> OpenForAppending(const std::string& path) override;
  bool NamePresent(const std::string& path) override;
  std::string ReadFileEnd(const std::string& path, std::size_t limit) override;
  void RemoveFile(const std::string& path) override;
  void FlushDirectoryOfFile(const std::string& path) override;
  std::uint32_t FreshDraw() override;

 private:
  TerminalLockWait wait_;
  DiskLockFiles locks_;
};

}  // namespace dozey
