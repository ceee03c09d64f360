#pragma once
// Tracks and matrix comparison shared by the animation and object tests.

#include <gtest/gtest.h>

#include <cstdint>

#include "scene/animation.h"
#include "scene/vector_math.h"

// A track of the given type with two keys: `from` at frame 0, `to` at frame 10.
inline Animation twoKeyTrack(std::uint8_t type, const Vector& from, const Vector& to) {
  Animation track;
  track.type = type;
  track.allocKeys(2);
  track.insertKey(0, from.x, from.y, from.z);
  track.insertKey(10, to.x, to.y, to.z);
  track.length = 10;
  return track;
}

// A position track from (0, 0, 0) at frame 0 to (10, 0, 0) at frame 10.
inline Animation movingTrack() {
  return twoKeyTrack(kTrackPosition, Vector(0, 0, 0), Vector(10, 0, 0));
}

inline void expectSameMatrix(const Matrix& a, const Matrix& b, float tolerance = 1e-5f) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], tolerance) << i;
}
