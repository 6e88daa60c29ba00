#pragma once

#include <string>
#include <string_view>

#include "platform/process/descriptor.h"

namespace dozey {

// Writes every byte to a file, however many write() calls it takes; throws FileError naming
// `path` when the file refuses them.
void WriteAll(const Descriptor& file, std::string_view bytes, const std::string& path);

}  // namespace dozey
