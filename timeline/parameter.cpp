#include "timeline/parameter.h"

#include <cmath>

#include "base/report.h"
#include "base/spline.h"

namespace {

constexpr double kPi = 3.1415926536;  // the value the show's sines were tuned with

// Holds the first and last value outside the dots.
float linearCurve(const Parameter& p, float f) {
  const float* x = p.dotsX.data();
  const float* y = p.dotsY.data();
  int i = 0;
  while (i < p.dotCount && f > x[i]) ++i;
  if (i == 0) return y[0];
  if (i == p.dotCount) return y[p.dotCount - 1];
  return (y[i] - y[i - 1]) / (x[i] - x[i - 1]) * (f - x[i - 1]) + y[i - 1];
}

}  // namespace

Parameter::~Parameter() { demoLog("      destroying parameter %s\n", name); }

void* Parameter::evaluate(float f) {
  switch (type) {
    case kParameterConstant:
      value = constValue;
      break;
    case kParameterLinear:
      // The project reader refuses a curve without dots; never read a dot that is not there.
      if (dotCount < 1) demoError("Linear parameter %s has no dots", name);
      value = linearCurve(*this, f);
      break;
    case kParameterSpline:
      value = calcSpline(dotsX.data(), dotsY.data(), static_cast<std::uint32_t>(dotCount), f);
      break;
    case kParameterSine:
      value = static_cast<float>(
          std::sin(f * 2.0 * kPi * sinPeriod + sinPhase / 180.0 * kPi) * sinAmplitude + sinOffset);
      break;
    case kParameterString:
      return string;
    default:
      demoError("Unknown parameter type\n");
  }
  if (min < value && value < max) return &value;
  if (value <= min) return &min;
  return &max;
}
