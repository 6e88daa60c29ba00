#pragma once

#include <string>
#include <string_view>

namespace dozey {

// Writes a temporary file beside `path`, flushed to disk, and renames it over, so no reader
// sees half a file, nor an empty one after a crash.
void ReplaceFile(const std::string& path, std::string_view bytes);
// Rewrites a whole file the way ReplaceFile does, where a symlink at `path` points (the link
// stays), and only when this user may write the file itself: otherwise it is a file error and
// the file stays as it is.
void RewriteFile(const std::string& path, std::string_view bytes);
// Both paths name one file under one name in one directory (a symlink there not followed),
// however the paths are spelt.
bool SameDirectoryEntry(const std::string& a, const std::string& b);
// Run as the superuser, a file made in `dir` gets the directory's owner and group, so the
// board's own user can go on writing it. A symlink is left alone.
void GiveToOwnerOfDirectory(const std::string& path, const std::string& dir);

}  // namespace dozey
