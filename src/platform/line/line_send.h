#pragma once

#include <string_view>

#include "platform/process/descriptor.h"
#include "platform/line/link.h"

namespace dozey {

// One send on a line's descriptor, never waiting: held when the line takes nothing just now,
// refused when it fails; `ended` is set when the other side has gone.
SendResult SendOnLine(const Descriptor& line, std::string_view bytes, bool& ended);

}  // namespace dozey
