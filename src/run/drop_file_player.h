#pragma once

#include <string>

namespace dozey {

struct PlayerState;

// The drop file's items, read from `contents`, and the names start-up derives from them. A
// bad item is a file error that names the drop file at `path`.
void TakePlayerFromDropFile(const std::string& contents, const std::string& path,
                            PlayerState& player);

}  // namespace dozey
