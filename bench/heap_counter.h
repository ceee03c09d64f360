#pragma once
// Live and peak bytes handed out by operator new in the benchmark program (bench/heap_counter.cpp).

#include <cstddef>

// The peak starts again from the bytes live now.
void heapCountReset();
std::size_t heapPeak();
std::size_t heapLive();
// Blocks handed out since the program started: a steady step that allocates nothing leaves it.
std::size_t heapAllocations();
