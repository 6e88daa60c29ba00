#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/files/file_version.h"

// The file system the simulated nodes share, in memory, as a disk keeps it through a power
// cut: what was written stays in the cache until the file is flushed, and what a directory
// holds until the directory is. A cut keeps each file's flushed bytes, then its later writes
// in order, up to one that it keeps in part, or as zeros, and loses the rest; and each name
// made or removed since the directory's flush it keeps or loses, name by name.
class SimDisk {
 public:
  struct File {
    std::string data;     // as the nodes read it
    std::string durable;  // as the disk itself holds it
    struct Write {
      std::size_t offset;
      std::string bytes;
    };
    std::vector<Write> unflushed;
    dozey::FileVersion version;
    int maker = 0;
  };

  // The file under `path`, or nullptr.
  File* Find(const std::string& path);
  // A new file under a free name, its name not yet flushed.
  File& Make(const std::string& path, int maker, long long seconds);
  void Write(File& file, std::size_t offset, const std::string& bytes);
  void Cut(File& file, std::size_t length);  // unflushed, as ftruncate leaves it
  void Remove(const std::string& path);
  void Flush(File& file);
  void FlushDirectory() { durable_names_ = names_; }
  // A file that stood on the disk itself before the run.
  void Place(const std::string& path, const std::string& bytes, int maker, long long seconds);

  // The power cut: `pick(n)` chooses one of n ways at every point where the disk may keep
  // more or less; each choice is noted.
  void PowerCut(const std::function<int(int)>& pick, std::vector<std::string>& notes);

  const std::map<std::string, int>& Names() const { return names_; }
  File& FileAt(int id) { return files_.at(id); }

 private:
  std::map<int, File> files_;
  std::map<std::string, int> names_;
  std::map<std::string, int> durable_names_;
  int next_id_ = 1;
};
