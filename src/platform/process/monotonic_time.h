#pragma once

namespace dozey {

double MonotonicNow();  // seconds on CLOCK_MONOTONIC

}  // namespace dozey
