#pragma once

#include <string>

namespace dozey {

// WYRM counts an empty file as no file and removes it on sight (a program that died before
// its first byte leaves one); the files Dozey shares with it are treated alike. A name that
// cannot be a file is a FileError for both.

// Removes the file when it is there and empty.
void RemoveIfEmpty(const std::string& path);

// True when the file is there and holds at least one byte.
bool HoldsData(const std::string& path);

}  // namespace dozey
