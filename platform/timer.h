#pragma once
// The system timer of the demo clock: milliseconds from a monotonic clock.

#include <cstdint>

// Milliseconds of CLOCK_MONOTONIC since the first call in this process, so the value stays
// small and a float of seconds made from it keeps millisecond precision for days. Wraps after
// about 49 days, as a 32-bit millisecond count does.
std::uint32_t timeGetTime();

// Tests substitute their own source of milliseconds; null restores the monotonic clock.
using TimeSource = std::uint32_t (*)();
void setTimeSource(TimeSource source);
