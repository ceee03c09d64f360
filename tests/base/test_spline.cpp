#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "base/spline.h"
#include "tests/support/test_support.h"

using SplineTest = ScratchDirTest;

TEST_F(SplineTest, FewDots) {
  const float one[] = {0.3f}, oneY[] = {7.0f};
  EXPECT_EQ(calcSpline(one, oneY, 1, -5.0f), 7.0f);
  const float x[] = {0.2f, 0.6f}, y[] = {0.0f, 4.0f};
  EXPECT_NEAR(calcSpline(x, y, 2, 0.4f), 2.0f, 1e-5f);
  EXPECT_NEAR(calcSpline(x, y, 2, 1.0f), 8.0f, 1e-5f);  // the line (slope 10) goes on beyond the dots
}

TEST_F(SplineTest, ThreeDotsPassThroughTheDotsAndHoldOutside) {
  const float x[] = {0.0f, 0.5f, 1.0f}, y[] = {0.0f, 1.0f, 0.0f};
  const struct { float t, expected; } cases[] = {
      {0.5f, 1.0f}, {1.5f, 0.0f}, {-1.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 0.0f},
      {0.25f, 0.6875f},  // 3t - 4t^3, the natural spline of these dots
      {0.75f, 0.6875f}};
  for (const auto& c : cases) EXPECT_NEAR(calcSpline(x, y, 3, c.t), c.expected, 1e-5f) << c.t;
}

TEST_F(SplineTest, IsANaturalSplineThroughManyDots) {
  // A natural spline through samples of a straight line is that line.
  std::vector<float> x, y;
  for (int i = 0; i < 300; ++i) {  // beyond the stack work space as well
    x.push_back(i * 0.5f + (i % 3) * 0.1f);
    y.push_back(2.0f * x.back() - 1.0f);
  }
  for (float t : {0.0f, 3.3f, 77.7f, 149.0f})
    EXPECT_NEAR(calcSpline(x.data(), y.data(), 300, t), 2.0f * t - 1.0f, 1e-2f) << t;
  // Through every dot, with a continuous curve on both sides of an inner dot.
  const float xs[] = {0.0f, 0.1f, 0.4f, 0.5f, 0.9f}, ys[] = {1.0f, -2.0f, 3.0f, 0.5f, 4.0f};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(calcSpline(xs, ys, 5, xs[i]), ys[i], 1e-5f);
  EXPECT_NEAR(calcSpline(xs, ys, 5, 0.4f - 1e-4f), calcSpline(xs, ys, 5, 0.4f + 1e-4f), 1e-2f);
}

TEST_F(SplineTest, FatalCases) {
  const float x[] = {0.0f, 0.5f, 0.5f}, y[] = {0.0f, 1.0f, 2.0f};
  EXPECT_EXIT(calcSpline(x, y, 0, 0.0f), ::testing::ExitedWithCode(255),
              "calcSpline called with array size 0!");
  EXPECT_EXIT(calcSpline(x, y, 3, 0.2f), ::testing::ExitedWithCode(255),
              "Critical error: d\\[\\]=0 in calc_spline!");
  const float ok[] = {0.0f, 0.5f, 1.0f};
  EXPECT_EXIT(calcSpline(ok, y, 3, std::numeric_limits<float>::quiet_NaN()),
              ::testing::ExitedWithCode(255), "Critical error: t<x\\[0\\] in calc_spline!");
}
