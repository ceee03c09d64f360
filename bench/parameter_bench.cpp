// calcSpline and Parameter::evaluate: run for every spline parameter of every active part in
// every frame, recomputed from scratch each time.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "base/spline.h"
#include "timeline/parameter.h"

namespace {

// Spreads n dots evenly from 0 to 1, so n = 8 steps x by 1/7. n must be at least 2, since n = 1
// would divide 0 by 0.
void fillDots(std::vector<float>& x, std::vector<float>& y, int n) {
  x.resize(static_cast<std::size_t>(n));
  y.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    x[i] = static_cast<float>(i) / static_cast<float>(n - 1);
    y[i] = std::sin(x[i] * 7.0f);
  }
}

void BM_calcSpline(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<float> x, y;
  fillDots(x, y, n);
  float t = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(calcSpline(x.data(), y.data(), static_cast<std::uint32_t>(n), t));
    t += 0.001f;
    // Past the last dot, at x = 1, calcSpline returns early without solving the system, so t wraps
    // to keep the full work in the measurement.
    if (t > 1.0f) t = 0.0f;
  }
}
// Both counts fit the 256 dots of calcSpline's stack work space, so neither run allocates there.
BENCHMARK(BM_calcSpline)->Arg(8)->Arg(255);

void BM_evaluate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(1));
  Parameter p;
  p.type = static_cast<signed char>(state.range(0));
  // The fields are filled for every case, so runs differ only in type and number of dots.
  p.min = -2.0f;
  p.max = 2.0f;
  p.constValue = 0.5f;
  p.sinPeriod = 3.0f;
  p.sinAmplitude = 1.0f;
  p.sinPhase = 90.0f;
  fillDots(p.dotsX, p.dotsY, n);
  p.dotCount = n;
  float f = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(p.evaluate(f));
    f += 0.001f;
    if (f > 1.0f) f = 0.0f;
  }
}
// {type, dots}: constant, linear curve, spline and sine.
BENCHMARK(BM_evaluate)
    ->Args({kParameterConstant, 8})
    ->Args({kParameterLinear, 8})
    ->Args({kParameterLinear, 255})
    ->Args({kParameterSpline, 8})
    ->Args({kParameterSpline, 255})
    ->Args({kParameterSine, 8});

}  // namespace
