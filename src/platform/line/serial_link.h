#pragma once

#include <memory>
#include <string>

#include "platform/line/link.h"

namespace dozey {

// The COM device itself: raw 8N1 at `speed`, RTS/CTS and XON/XOFF flow control. A device that
// cannot be opened, or is no serial line, gives a link that never takes a byte; one that
// cannot be opened says why in its OpenFailure.
std::unique_ptr<Link> OpenSerialLink(const std::string& device, long speed);

}  // namespace dozey
