#pragma once

#include <functional>
#include <string>
#include <vector>

// Every link, rename, removal, flush, close and look at a file by its name that this test program makes
// passes through here, so a test can stand for a file system of another kind, for a node that
// dies as it links its lock, or for another node that acts just before a rename. Each switch
// is off unless a test turns it on.
namespace file_system_switches {

extern bool killed_at_link;  // the process dies (SIGKILL) at its next link
extern bool links_refused;   // a file system without hard links (FAT, exFAT)
// A FUSE mount whose kernel forgets the files nothing holds open, as one under memory
// pressure may, at every close and at each ForgetFiles(): a look by name shows such a file a
// new inode number after each, while an open file keeps the number it has.
extern bool forgetful_kernel;
void ForgetFiles();
// Runs once, with the rename's source, just before the next rename.
extern std::function<void(const char* from)> before_rename;
// While on, what a power cut would keep can be read from the log of the calls that decide
// it, in order: "flush PATH" for each fsync and fdatasync (a directory's path ends in '/'),
// "rename PATH" by the new name and "remove PATH" for each unlink, every path made absolute
// with its directory's links resolved.
extern bool disk_log_kept;
std::vector<std::string>& DiskLog();

// Keeps the log, from empty, for as long as it lives.
class KeptDiskLog {
 public:
  KeptDiskLog();
  ~KeptDiskLog();
  KeptDiskLog(const KeptDiskLog&) = delete;
  KeptDiskLog& operator=(const KeptDiskLog&) = delete;

  const std::vector<std::string>& entries() const { return DiskLog(); }
  std::vector<std::string> Flushes() const;  // the flushes alone, in order
  // Whether `flush` follows the last time `change` stands in the log: a cut after the run
  // keeps what the change did. False when the change never happened.
  bool FlushedAfter(const std::string& change, const std::string& flush) const;
};

}  // namespace file_system_switches
