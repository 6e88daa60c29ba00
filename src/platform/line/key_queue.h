#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace dozey {

// Keys decoded and not yet taken, oldest first. A caller types a few keys ahead at most, so
// they stand in a vector that gives its memory back whenever it runs empty: a node waiting
// at a prompt holds none for them.
class KeyQueue {
 public:
  bool Empty() const { return next_ == keys_.size(); }
  void Add(std::string key) { keys_.push_back(std::move(key)); }
  // The oldest key, "" when none.
  std::string Take() {
    if (Empty()) return "";
    std::string key = std::move(keys_[next_++]);
    if (Empty()) Clear();
    return key;
  }
  void Clear() {
    std::vector<std::string>().swap(keys_);
    next_ = 0;
  }

 private:
  std::vector<std::string> keys_;
  std::size_t next_ = 0;  // the oldest key not yet taken
};

}  // namespace dozey
