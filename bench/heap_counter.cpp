// Counts the heap that operator new hands out, for the memory figures of the scene file
// benchmarks (our reader and libassimp both allocate through it). Every allocation carries a
// 16-byte header with its size; `heapPeak` is the largest total of live bytes since the last
// `heapCountReset`. Single-threaded, like the benchmarks.

#include "bench/heap_counter.h"

#include <cstdlib>
#include <new>

namespace {

struct HeapCount {
  std::size_t live = 0;
  std::size_t peak = 0;
  std::size_t allocations = 0;
};

HeapCount heap;

constexpr std::size_t kHeader = 16;

void* take(std::size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (!block) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = size;
  heap.live += size;
  ++heap.allocations;
  if (heap.live > heap.peak) heap.peak = heap.live;
  return block + kHeader;
}

void give(void* pointer) {
  if (!pointer) return;
  auto* block = static_cast<unsigned char*>(pointer) - kHeader;
  heap.live -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}

}  // namespace

void heapCountReset() { heap.peak = heap.live; }
std::size_t heapPeak() { return heap.peak; }
std::size_t heapLive() { return heap.live; }
std::size_t heapAllocations() { return heap.allocations; }

void* operator new(std::size_t size) { return take(size); }
void* operator new[](std::size_t size) { return take(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return take(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* pointer) noexcept { give(pointer); }
void operator delete[](void* pointer) noexcept { give(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { give(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { give(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { give(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { give(pointer); }
