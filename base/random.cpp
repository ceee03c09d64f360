#include "base/random.h"

#include <cstdint>

namespace {
std::uint32_t randomState = 1;
}

int demoRand() {
  // Unsigned arithmetic wraps, so overflow is well defined; from state 1 the first result is 41.
  randomState = randomState * 214013u + 2531011u;
  return static_cast<int>((randomState >> 16) & 0x7fffu);
}

void demoRandReset() { randomState = 1; }
