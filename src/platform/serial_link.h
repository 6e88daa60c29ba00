#pragma once

#include <memory>
#include <string>

#include "platform/link.h"

namespace dozey {

// The COM device itself: raw 8N1 at `speed`, RTS/CTS and XON/XOFF flow control. A device that
// cannot be opened as a serial line gives a link that never takes a byte.
std::unique_ptr<Link> OpenSerialLink(const std::string& device, long speed);

}  // namespace dozey
