#pragma once
// Comparing the math library's vectors in tests.

#include <gtest/gtest.h>

#include "scene/vector_math.h"

// x, y and z each within the tolerance; w is left to the caller.
inline void expectVectorNear(const Vector& v, float x, float y, float z, float tolerance = 1e-5f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

inline void expectVectorNear(const Vector& v, const Vector& expected, float tolerance = 1e-5f) {
  expectVectorNear(v, expected.x, expected.y, expected.z, tolerance);
}
