/*
 * Both functions act on one StatFile look, so a missing file is neither removed nor counted as
 * data.
 */
#include "hostfiles/empty_files.h"

#include "platform/files/file_ops.h"

namespace dozey {

void RemoveIfEmpty(const std::string& path) {
  if (StatFile(path) == FileState::Empty) RemoveFile(path);
}

bool HoldsData(const std::string& path) { return StatFile(path) == FileState::HasData; }

}  // namespace dozey
