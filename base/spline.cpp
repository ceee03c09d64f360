#include "base/spline.h"

#include <vector>

#include "base/report.h"

namespace {

// Work space for one evaluation; on the stack for the dot counts a project can hold, so a
// steady frame does not allocate.
constexpr std::uint32_t kStackDots = 256;

struct SplineWork {
  float stack[3][kStackDots];
  std::vector<float> heap;
  float* h;  // interval widths, then the forward-eliminated diagonal is kept in d
  float* q;  // half the second derivative at each dot
  float* d;

  explicit SplineWork(std::uint32_t n) {
    if (n <= kStackDots) {
      h = stack[0];
      q = stack[1];
      d = stack[2];
    } else {
      heap.resize(3 * static_cast<std::size_t>(n));
      h = heap.data();
      q = h + n;
      d = q + n;
    }
    for (std::uint32_t i = 0; i < n; ++i) h[i] = q[i] = d[i] = 0.0f;
  }
};

}  // namespace

float calcSpline(const float* x, const float* y, std::uint32_t n, float t) {
  if (n == 0) demoError("calcSpline called with array size 0!");
  if (n == 1) return y[0];
  if (n == 2) return y[0] + (y[1] - y[0]) / (x[1] - x[0]) * (t - x[0]);
  if (t > x[n - 1]) return y[n - 1];
  if (t < x[0]) return y[0];

  SplineWork w(n);
  float* h = w.h;
  float* q = w.q;  // first the right-hand side, then the solution
  float* diag = w.d;
  float previousSlope = 0.0f;
  for (std::uint32_t i = 0; i + 1 < n; ++i) {
    h[i] = x[i + 1] - x[i];
    if (h[i] == 0.0f) demoError("Critical error: d[]=0 in calc_spline!\n");
    const float slope = (y[i + 1] - y[i]) / h[i];
    q[i] = slope - previousSlope;
    previousSlope = slope;
  }
  q[0] = 0.0f;
  q[n - 1] = 0.0f;

  // Tridiagonal system of the inner dots: h[i-1], 2 (h[i-1] + h[i]), h[i].
  for (std::uint32_t i = 1; i + 1 < n; ++i) {
    diag[i] = 2.0f * (h[i - 1] + h[i]);
    if (i > 1) {
      const float m = h[i - 1] / diag[i - 1];
      diag[i] -= m * h[i - 1];
      q[i] -= m * q[i - 1];
    }
  }
  q[n - 2] /= diag[n - 2];
  for (std::uint32_t i = n - 2; i-- > 1;) q[i] = (q[i] - h[i] * q[i + 1]) / diag[i];
  for (std::uint32_t i = 1; i + 1 < n; ++i) q[i] *= 3.0f;

  std::uint32_t k = n;
  for (std::uint32_t i = 0; i < n; ++i)
    if (x[i] <= t) k = i;
  if (k == n) demoError("Critical error: t<x[0] in calc_spline!\n");
  if (k == n - 1) return y[n - 1];

  const float dk = (q[k + 1] - q[k]) / (3.0f * h[k]);
  const float slope = (y[k + 1] - y[k]) / h[k];
  const float bk = slope - h[k] * (2.0f * q[k] + q[k + 1]) / 3.0f;
  const float dt = t - x[k];
  return ((dk * dt + q[k]) * dt + bk) * dt + y[k];
}
