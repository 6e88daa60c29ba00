#pragma once

#include <memory>

#include "platform/line/link.h"

namespace dozey {

// The caller's line for a terminal that shows UTF-8 where the board does not convert: the
// screens' code page 437 bytes above 127 go out as their UTF-8 characters, and a character the
// caller types in UTF-8 comes in as its code page 437 byte. One that code page 437 cannot show,
// or a byte that is no UTF-8, is no key and is dropped.
std::unique_ptr<Link> MakeUtf8CallerLink(std::unique_ptr<Link> line);

}  // namespace dozey
