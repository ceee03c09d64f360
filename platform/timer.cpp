/*
 * Counts milliseconds from the first monotonic reading, unless a substitute source answers
 * instead.
 */
#include "platform/timer.h"

#include <time.h>

namespace {

struct TimerState {
  TimeSource source = nullptr;
  bool haveEpoch = false;
  std::int64_t epochMs = 0;
};

TimerState timer;

std::int64_t monotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

std::uint32_t timeGetTime() {
  auto& s = timer;
  if (s.source) return s.source();
  const std::int64_t now = monotonicMs();
  // The call that sets the epoch returns 0.
  if (!s.haveEpoch) {
    s.epochMs = now;
    s.haveEpoch = true;
  }
  // The conversion keeps the low 32 bits, so the count wraps to 0 after 4294967295.
  return static_cast<std::uint32_t>(now - s.epochMs);
}

void setTimeSource(TimeSource source) { timer.source = source; }
