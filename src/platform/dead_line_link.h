#pragma once

#include <memory>

#include "platform/link.h"

namespace dozey {

// A COM device that could not be opened: nothing is ever taken, so the terminal's refused-send
// rule turns it into its fatal serial error; the carrier itself is not reported lost.
std::unique_ptr<Link> MakeDeadLineLink();

}  // namespace dozey
