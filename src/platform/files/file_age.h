#pragma once

#include "platform/files/file_version.h"

namespace dozey {

// How many seconds ago the file was last changed, by this machine's clock: below 0 when its
// time is ahead of that clock (a share's clock set off).
long long SecondsSinceChanged(const FileVersion& version);

}  // namespace dozey
