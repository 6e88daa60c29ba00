#pragma once

#include <memory>
#include <string>

#include "platform/line/link.h"

namespace dozey {

// A COM device that is no serial line, or could not be opened at all (`open_failure` then
// says why): nothing is ever taken, so the terminal's refused-send rule turns it into its
// fatal serial error; the carrier itself is not reported lost.
std::unique_ptr<Link> MakeDeadLineLink(std::string open_failure);

}  // namespace dozey
