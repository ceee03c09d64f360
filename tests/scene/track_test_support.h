#pragma once
// Tracks and matrix comparison shared by the animation and object tests.

#include <gtest/gtest.h>

#include "scene/animation.h"
#include "scene/vector_math.h"

// A position track from (0, 0, 0) at frame 0 to (10, 0, 0) at frame 10.
inline Animation movingTrack() {
  Animation track;
  track.type = kTrackPosition;
  track.allocKeys(2);
  track.insertKey(0, 0, 0, 0);
  track.insertKey(10, 10, 0, 0);
  track.length = 10;
  return track;
}

inline void expectSameMatrix(const Matrix& a, const Matrix& b, float tolerance = 1e-5f) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], tolerance) << i;
}
