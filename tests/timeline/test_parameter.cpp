/*
 * Checks how a Parameter turns a fraction of its part into a value, be it a constant, a linear
 * curve, a spline, a sine or a string. evaluate returns a pointer into the parameter itself, to
 * min, max, value or string, so some tests compare addresses as well as numbers. A test fills in
 * the fields by hand, sets the type and evaluates; for the curves the range from min to max is
 * kept wide except where clamping is checked. Unknown types and curves without dots end the
 * process, so they run as death tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "base/report.h"
#include "tests/support/test_support.h"
#include "timeline/parameter.h"

namespace {

// x and y must have the same length, because dotCount comes from the x values alone. It is read
// from p.dotsX, as x has already been moved from by then.
void setDots(Parameter& p, std::vector<float> x, std::vector<float> y) {
  p.dotsX = std::move(x);
  p.dotsY = std::move(y);
  p.dotCount = static_cast<int>(p.dotsX.size());
}

float evaluateFloat(Parameter& p, float f) { return *static_cast<float*>(p.evaluate(f)); }

}  // namespace

using ParameterTest = ScratchDirTest;

TEST_F(ParameterTest, ConstantsAreClampedAndTheResultIsTheMinOrMaxField) {
  const struct { float constValue, expected; const char* field; } cases[] = {
      {0.0f, 0.0f, "min"}, {2.0f, 1.0f, "max"}, {-1.0f, 0.0f, "min"},
      {0.5f, 0.5f, "value"}, {1.0f, 1.0f, "max"}};
  for (const auto& c : cases) {
    Parameter p;
    p.type = kParameterConstant;
    p.min = 0.0f;
    p.max = 1.0f;
    p.constValue = c.constValue;
    void* result = p.evaluate(0.3f);
    // A result equal to a bound is returned as the address of that bound, not of value: the
    // constant 1.0 with max 1.0 gives &p.max.
    const void* field = std::string(c.field) == "min" ? &p.min
                        : std::string(c.field) == "max" ? &p.max : &p.value;
    EXPECT_EQ(result, field) << c.constValue;
    EXPECT_EQ(*static_cast<float*>(result), c.expected) << c.constValue;
    EXPECT_EQ(p.value, c.constValue) << "the value field keeps the unclamped result";
  }
}

TEST_F(ParameterTest, LinearCurveInterpolatesAndHoldsOutsideTheDots) {
  Parameter p;
  p.type = kParameterLinear;
  p.min = -100.0f;
  p.max = 100.0f;
  setDots(p, {0.0f, 1.0f}, {0.0f, 10.0f});
  EXPECT_FLOAT_EQ(evaluateFloat(p, 0.25f), 2.5f);
  EXPECT_FLOAT_EQ(evaluateFloat(p, -1.0f), 0.0f);
  EXPECT_FLOAT_EQ(evaluateFloat(p, 2.0f), 10.0f);

  setDots(p, {0.0f, 0.5f, 1.0f}, {4.0f, 8.0f, -2.0f});
  EXPECT_FLOAT_EQ(evaluateFloat(p, 0.5f), 8.0f);  // exactly on a dot
  // Halfway from (0.5, 8) to (1, -2): 8 + 0.5 * (-2 - 8) = 3.
  EXPECT_FLOAT_EQ(evaluateFloat(p, 0.75f), 3.0f);

  setDots(p, {0.4f}, {7.0f});
  for (float f : {-3.0f, 0.4f, 0.9f}) EXPECT_FLOAT_EQ(evaluateFloat(p, f), 7.0f) << f;
}

TEST_F(ParameterTest, SplineFollowsCalcSplineAndIsClampedOnlyByMinAndMax) {
  Parameter p;
  p.type = kParameterSpline;
  p.min = -100.0f;
  p.max = 100.0f;
  setDots(p, {0.2f, 0.6f}, {0.0f, 4.0f});
  EXPECT_NEAR(evaluateFloat(p, 0.4f), 2.0f, 1e-5f);
  EXPECT_NEAR(evaluateFloat(p, 1.0f), 8.0f, 1e-5f);  // the line through both dots goes on
  p.max = 5.0f;
  // The line still reaches 8 at fraction 1, so a max of 5 now cuts it off.
  EXPECT_EQ(p.evaluate(1.0f), &p.max);

  setDots(p, {0.0f, 0.5f, 1.0f}, {0.0f, 1.0f, 0.0f});
  EXPECT_NEAR(evaluateFloat(p, 0.5f), 1.0f, 1e-6f);
  EXPECT_NEAR(evaluateFloat(p, 1.5f), 0.0f, 1e-6f);
  EXPECT_NEAR(evaluateFloat(p, -1.0f), 0.0f, 1e-6f);

  setDots(p, {0.3f}, {-4.0f});
  EXPECT_FLOAT_EQ(evaluateFloat(p, 0.9f), -4.0f);
}

TEST_F(ParameterTest, SineUsesFractionPeriodAndPhaseInDegrees) {
  Parameter p;
  p.type = kParameterSine;
  p.min = -10.0f;
  p.max = 10.0f;
  p.sinPeriod = 1.0f;
  p.sinAmplitude = 1.0f;
  p.sinPhase = 90.0f;
  EXPECT_NEAR(evaluateFloat(p, 0.0f), 1.0f, 1e-6f);
  EXPECT_NEAR(evaluateFloat(p, 0.5f), -1.0f, 1e-6f);
  p.sinPeriod = 3.0f;  // three cycles over the part
  p.sinAmplitude = 2.0f;
  p.sinOffset = 5.0f;
  p.sinPhase = 0.0f;
  // A twelfth of the part at three cycles is a quarter cycle: 1 * 2 + 5 = 7. At 0.25 it is three
  // quarters of a cycle: -1 * 2 + 5 = 3.
  EXPECT_NEAR(evaluateFloat(p, 1.0f / 12.0f), 7.0f, 1e-5f);
  EXPECT_NEAR(evaluateFloat(p, 0.25f), 3.0f, 1e-5f);
  // The double-precision sine of the show's pi, stored as float.
  const double expected = std::sin(0.1f * 2.0 * 3.1415926536 * 3.0) * 2.0 + 5.0;
  EXPECT_EQ(evaluateFloat(p, 0.1f), static_cast<float>(expected));
}

TEST_F(ParameterTest, StringIsReturnedWhateverMinAndMaxSay) {
  Parameter p;
  p.type = kParameterString;
  // With min above max, a clamped result would be one of the bounds and never the string.
  p.min = 5.0f;
  p.max = -5.0f;
  std::strcpy(p.string, "data\\logo");
  EXPECT_EQ(p.evaluate(0.5f), p.string);
  EXPECT_STREQ(static_cast<char*>(p.evaluate(0.5f)), "data\\logo");
}

TEST_F(ParameterTest, FatalCases) {
  Parameter unknown;
  unknown.type = 7;
  EXPECT_EXIT(unknown.evaluate(0.0f), ::testing::ExitedWithCode(255), "Unknown parameter type");
  Parameter spline;
  spline.type = kParameterSpline;
  EXPECT_EXIT(spline.evaluate(0.0f), ::testing::ExitedWithCode(255),
              "calcSpline called with array size 0!");
  Parameter linear;
  linear.type = kParameterLinear;
  std::strcpy(linear.name, "fade");
  EXPECT_EXIT(linear.evaluate(0.0f), ::testing::ExitedWithCode(255),
              "Linear parameter fade has no dots");
}

TEST_F(ParameterTest, DestructionIsLogged) {
  setShowStats(true);
  {
    // The destructor writes the log line, so the parameter has its own block and is gone before
    // the log is read.
    Parameter p;
    std::strcpy(p.name, "alpha");
  }
  EXPECT_EQ(readFile("Demo.log"), "      destroying parameter alpha\n");
}
