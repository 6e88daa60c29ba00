#pragma once

#include <string>

namespace dozey {

// Why this user could not open a serial line's device to read and write it, without opening
// it (an open would raise the line's modem signals); empty when it could.
std::string WhyLineDeviceIsClosed(const std::string& device);

}  // namespace dozey
