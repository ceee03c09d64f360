#pragma once
// The natural cubic spline through a list of dots (x increasing), used by parameters and by
// animation tracks.

#include <cstdint>

// n = 1 gives y[0]; n = 2 the straight line through both dots (not clamped); for n >= 3,
// t outside the dots gives the first or last y. n = 0 and equal neighbouring x are fatal.
float calcSpline(const float* x, const float* y, std::uint32_t n, float t);
