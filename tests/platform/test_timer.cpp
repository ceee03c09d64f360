/*
 * Checks timeGetTime on the real clock, then on a scripted source that the test installs and takes
 * away again.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/timer.h"

namespace {

std::uint32_t scriptedNow = 0;
std::uint32_t scripted() { return scriptedNow; }

}  // namespace

TEST(Timer, CountsMillisecondsFromTheFirstCall) {
  const std::uint32_t start = timeGetTime();
  EXPECT_LT(start, 1000u) << "counted from the first use, not from boot";
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const std::uint32_t later = timeGetTime();
  // sleep_for waits at least the time given, so 30 is a firm lower bound.
  EXPECT_GE(later - start, 30u);
  EXPECT_LT(later - start, 10000u);
}

TEST(Timer, TestsCanSubstituteTheSourceAndRestoreIt) {
  const std::uint32_t real = timeGetTime();
  setTimeSource(scripted);
  scriptedNow = 123456;
  EXPECT_EQ(timeGetTime(), 123456u);
  scriptedNow = 123500;
  EXPECT_EQ(timeGetTime(), 123500u);
  // Null brings the real clock back, and it must not read less than before.
  setTimeSource(nullptr);
  const std::uint32_t back = timeGetTime();
  EXPECT_GE(back, real);
  EXPECT_LT(back - real, 10000u);
}
