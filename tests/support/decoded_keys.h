#pragma once

#include <string>
#include <vector>

// A row of a key decoder's table: what a terminal sends, and the keys it gives.
struct KeyCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> keys;
};

// Every key the decoder holds, the oldest first.
template <class Decoder>
std::vector<std::string> TakeKeys(Decoder& decoder) {
  std::vector<std::string> keys;
  for (std::string key = decoder.TakeKey(); !key.empty(); key = decoder.TakeKey()) {
    keys.push_back(key);
  }
  return keys;
}
