/*
 * Holds a small file tree twice over, as the nodes see it now and as the disk would hold it, and
 * settles what is left once the power goes. Names lead to ids and ids to files, so names and
 * contents are flushed apart. A write or a shortening changes the live bytes at once and joins the
 * file's unflushed list, which a flush empties. The power cut chooses the names first, then
 * replays part of each list over the durable bytes, and leaves both views equal.
 */
#include "hostfiles/lock_simulation_disk.h"

#include <algorithm>
#include <set>

namespace {

// A gap before the offset fills with zeros: two bytes put at offset 4 of a three-byte file leave
// six bytes, the fourth of them zero.
void Put(std::string& data, std::size_t offset, const std::string& bytes) {
  if (data.size() < offset + bytes.size()) data.resize(offset + bytes.size(), '\0');
  data.replace(offset, bytes.size(), bytes);
}

}  // namespace

SimDisk::File* SimDisk::Find(const std::string& path) {
  const auto name = names_.find(path);
  return name == names_.end() ? nullptr : &files_.at(name->second);
}

SimDisk::File& SimDisk::Make(const std::string& path, int maker, long long seconds) {
  const int id = next_id_++;
  // Ids are not reused and serve as the inode too, so a name made anew can be told from the file
  // it led to before.
  File& file = files_[id];
  file.maker = maker;
  file.version.device = 1;
  file.version.inode = static_cast<unsigned long long>(id);
  file.version.modified_seconds = seconds;
  names_[path] = id;
  return file;
}

void SimDisk::Place(const std::string& path, const std::string& bytes, int maker,
                    long long seconds) {
  File& file = Make(path, maker, seconds);
  file.data = file.durable = bytes;
  file.version.size = static_cast<long long>(bytes.size());
  durable_names_[path] = names_[path];
}

void SimDisk::Write(File& file, std::size_t offset, const std::string& bytes) {
  Put(file.data, offset, bytes);
  file.unflushed.push_back({offset, bytes});
  file.version.size = static_cast<long long>(file.data.size());
}

void SimDisk::Cut(File& file, std::size_t length) {
  file.data.resize(std::min(length, file.data.size()));
  // Empty bytes mark a shortening, with the new length as the offset; the replay in PowerCut tells
  // the two kinds of entry apart by that.
  file.unflushed.push_back({file.data.size(), {}});
  file.version.size = static_cast<long long>(file.data.size());
}

// The file itself stays in files_, since the flushed names may still lead to it and a cut can
// bring it back.
void SimDisk::Remove(const std::string& path) { names_.erase(path); }

void SimDisk::Flush(File& file) {
  file.durable = file.data;
  file.unflushed.clear();
}

void SimDisk::PowerCut(const std::function<int(int)>& pick, std::vector<std::string>& notes) {
  // Sorted, so that the picks come in the same order each time and a list of choices replays the
  // same cut.
  std::set<std::string> paths;
  for (const auto& [path, id] : names_) paths.insert(path);
  for (const auto& [path, id] : durable_names_) paths.insert(path);
  std::map<std::string, int> kept;
  for (const std::string& path : paths) {
    const auto now = names_.find(path);
    const auto before = durable_names_.find(path);
    if (now != names_.end() && before != durable_names_.end() && now->second == before->second) {
      kept[path] = now->second;
      continue;
    }
    // Made, removed or made anew since the directory's flush: either the old or the new.
    const bool keep_new = pick(2) == 1;
    const auto& side = keep_new ? now : before;
    const bool there = keep_new ? now != names_.end() : before != durable_names_.end();
    notes.push_back(path + (there ? " stands" : " is gone") + " after the cut");
    if (there) kept[path] = side->second;
  }
  std::set<int> standing;
  for (const auto& [path, id] : kept) standing.insert(id);
  for (const int id : standing) {
    File& file = files_.at(id);
    std::string data = file.durable;
    const int writes = static_cast<int>(file.unflushed.size());
    if (writes > 0) {
      // With three writes the pick is 0 to 3: 2 replays the first two in full and leaves the third
      // to be torn below, 3 replays them all.
      const int whole = pick(writes + 1);
      for (int at = 0; at < whole; ++at) {
        const File::Write& write = file.unflushed[static_cast<std::size_t>(at)];
        if (write.bytes.empty()) {
          data.resize(std::min(write.offset, data.size()));
        } else {
          Put(data, write.offset, write.bytes);
        }
      }
      if (whole < writes && !file.unflushed[static_cast<std::size_t>(whole)].bytes.empty()) {
        // The next one in part: its first half, all but its last byte, or as zeros.
        const File::Write& torn = file.unflushed[static_cast<std::size_t>(whole)];
        const std::size_t size = torn.bytes.size();
        // Of five bytes, case 1 keeps three and case 2 four; pick 0 loses the write whole.
        switch (pick(4)) {
          case 1: Put(data, torn.offset, torn.bytes.substr(0, (size + 1) / 2)); break;
          case 2: Put(data, torn.offset, torn.bytes.substr(0, size - 1)); break;
          case 3: {
            // Zeros only where the file grew: bytes it held already stay as they were.
            std::string zeros = torn.bytes;
            // Four bytes torn at offset 2 of a three-byte file keep the old third byte and add
            // three zeros.
            for (std::size_t at = 0; at < size; ++at) {
              if (torn.offset + at >= data.size()) zeros[at] = '\0';
              else zeros[at] = data[torn.offset + at];
            }
            Put(data, torn.offset, zeros);
            break;
          }
          default: break;
        }
      }
      // Compared before the live bytes are overwritten below, as the note needs both sizes.
      if (data != file.data) {
        for (const auto& [path, kept_id] : kept) {
          if (kept_id == id) notes.push_back(path + " keeps " + std::to_string(data.size()) +
                                             " of its " + std::to_string(file.data.size()) +
                                             " bytes");
        }
      }
    }
    file.data = file.durable = data;
    file.unflushed.clear();
    file.version.size = static_cast<long long>(data.size());
  }
  names_ = durable_names_ = kept;
}
