#pragma once

#include <string>

namespace dozey {

// Puts what was written into the file at `path` on the disk itself, so a power cut keeps it;
// until then a cut may keep any part of it, or zeros in its place.
void FlushFile(const std::string& path);

// Puts a directory on the disk itself, so that the names made, renamed or removed in it stay
// after a power cut; until then a cut may bring back what stood there before.
void FlushDirectory(const std::string& dir);

// The same for the directory the file `path` stands in, wherever a symlink at its end leads:
// that is where a file written through the link got its name.
void FlushDirectoryOfFile(const std::string& path);

}  // namespace dozey
