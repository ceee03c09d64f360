#pragma once
// Counts the program's heap allocations (global operator new), so a benchmark can show that a
// steady step allocates nothing: read the count before and after the timed loop.

#include <cstdint>

std::uint64_t allocationCount();
