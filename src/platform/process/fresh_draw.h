#pragma once

#include <cstdint>

namespace dozey {

// 32 bits from the kernel's random pool, which two processes draw alike only by chance; the
// dream's own draws are seeded from the clock, alike on nodes that start in the same second.
std::uint32_t FreshDraw();

}  // namespace dozey
