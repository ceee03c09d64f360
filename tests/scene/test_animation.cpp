/*
 * Checks how keyframe tracks turn a time into a matrix, for position, rotation and scale keys. A
 * test sets the type, allocates and inserts keys, sets the length in frames and then compares
 * getMatrix() with values worked out by hand. Time becomes a frame as t * length / duration, which
 * is then clamped or, with loop set, wrapped. The remaining tests cover copying, the log line of
 * the destructor and the fatal errors.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "base/report.h"
#include "scene/animation.h"
#include "tests/scene/track_test_support.h"
#include "tests/support/test_support.h"

using AnimationTest = ScratchDirTest;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The translation is in the last column of a row-major matrix: x in m[3], y in m[7], z in m[11].
float translationX(const Animation& track, float t) { return track.getMatrix(t).m[3]; }

}  // namespace

TEST_F(AnimationTest, LinearPositionClampsWithoutLoop) {
  Animation track = movingTrack();
  // The length is 10 frames and the duration 1, so t = 0.25 is frame 2.5, while t = 2 would be
  // frame 20 and is held at the last key.
  const struct { float t, x; } cases[] = {{0.5f, 5}, {2, 10}, {-1, 0}, {1.0f, 10}, {0.25f, 2.5f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(translationX(track, c.t), c.x) << c.t;
  Matrix m = track.getMatrix(0.5f);
  EXPECT_EQ(m.m[7], 0.0f);
  EXPECT_EQ(m.m[0], 1.0f);
}

TEST_F(AnimationTest, LoopingWrapsKeyTimesIntoTheLength) {
  Animation track = movingTrack();
  track.duration = 20;
  track.loop = 1;
  // k = t * 10 / 20: t = 25 is frame 12.5, wrapped to 2.5; t = -5 is frame -2.5, that is 7.5.
  const struct { float t, x; } cases[] = {{25, 2.5f}, {-5, 7.5f}, {20, 0}, {-1e30f, 0}};
  for (const auto& c : cases) EXPECT_NEAR(translationX(track, c.t), c.x, 1e-4f) << c.t;
}

TEST_F(AnimationTest, RelativeRotationKeysAccumulate) {
  Animation track;
  track.type = kTrackRotation;
  track.allocKeys(2);
  track.insertKey(0, 0, 0, 1, kPi / 2);
  track.insertKey(10, 0, 0, 1, kPi / 2);
  track.length = 10;
  track.duration = 10;  // one frame per second
  const Vector z(0, 0, 1);
  const struct {
    float frame, turn;
  } cases[] = {{0, kPi / 2}, {5, 3 * kPi / 4}, {10, kPi}, {30, kPi}};
  for (const auto& c : cases) expectSameMatrix(track.getMatrix(c.frame), rotationMatrix(z, c.turn));
}

TEST_F(AnimationTest, RotationKeysTurnKeyZeroFirst) {
  Animation track;
  track.type = kTrackRotation;
  // Without smoothing the part turn uses the key's own axis, which the expected product relies on.
  track.smooth = 0;
  track.allocKeys(3);
  track.insertKey(0, 0, 0, 1, kPi / 2);
  track.insertKey(1, 1, 0, 0, kPi / 2);
  track.insertKey(2, 0, 1, 0, kPi / 2);
  // The duration keeps its default of 1, so t = 0.75 is frame 1.5 and t = 0.5 is frame 1.
  track.length = 2;
  // At frame 1.5: the two first keys in full, then half of the third about its own axis.
  Matrix expected = rotationMatrix(Vector(0, 0, 1), kPi / 2)
                        .mul(rotationMatrix(Vector(1, 0, 0), kPi / 2))
                        .mul(rotationMatrix(Vector(0, 1, 0), kPi / 4));
  expectSameMatrix(track.getMatrix(0.75f), expected);
  // A point goes through key 0 first: (1, 0, 0) -> (0, -1, 0) -> (0, 0, 1) under the two.
  Vector p = track.getMatrix(0.5f).transform(Vector(1, 0, 0));
  EXPECT_NEAR(p.z, 1.0f, 1e-5f);
}

TEST_F(AnimationTest, OneKeyHoldsEverywhere) {
  Animation scale;
  scale.type = kTrackScale;
  scale.allocKeys(1);
  scale.insertKey(0, 2, 2, 2);
  // The track has no length set; a single key leaves nothing to interpolate, so times before, on
  // and after it give the same matrix.
  for (float t : {-3.0f, 0.0f, 0.7f, 100.0f})
    expectSameMatrix(scale.getMatrix(t), scaleMatrix(Vector(2, 2, 2)));
  Animation spin;
  spin.type = kTrackRotation;
  spin.allocKeys(1);
  spin.insertKey(0, 0, 1, 0, 1.0f);
  expectSameMatrix(spin.getMatrix(5), rotationMatrix(Vector(0, 1, 0), 1.0f));
}

TEST_F(AnimationTest, SmoothTrackPassesThroughItsKeys) {
  Animation track;
  track.type = kTrackPosition;
  track.allocKeys(3);
  track.insertKey(0, 0, 1, -2);
  track.insertKey(10, 4, 7, 3);
  track.insertKey(20, -1, 2, 5);
  track.length = 20;
  const float keys[3][3] = {{0, 1, -2}, {4, 7, 3}, {-1, 2, 5}};
  for (int i = 0; i < 3; ++i) {
    // With 20 frames in a duration of 1, steps of 0.5 land on frames 0, 10 and 20, where the keys
    // are.
    Matrix m = track.getMatrix(i * 0.5f);
    EXPECT_NEAR(m.m[3], keys[i][0], 1e-4f);
    EXPECT_NEAR(m.m[7], keys[i][1], 1e-4f);
    EXPECT_NEAR(m.m[11], keys[i][2], 1e-4f);
  }
  // Between the keys the spline is not the straight line.
  float between = track.getMatrix(0.25f).m[3];
  // t = 0.25 is frame 5, half way from x = 0 to x = 4, so a straight line would give 2. The margin
  // keeps rounding from passing as a curve.
  EXPECT_GT(between, 2.0f + 0.1f);
  track.smooth = 0;
  EXPECT_FLOAT_EQ(track.getMatrix(0.25f).m[3], 2.0f);
}

TEST_F(AnimationTest, CopyKeepsKeysButNotTheDuration) {
  Animation track = movingTrack();
  track.duration = 7;
  track.loop = 1;
  track.smooth = 0;
  Animation copy(track);
  EXPECT_EQ(copy.duration, 1.0f);
  EXPECT_EQ(copy.loop, 1);
  EXPECT_EQ(copy.smooth, 0);
  EXPECT_EQ(copy.length, 10.0f);
  EXPECT_EQ(copy.count, 2);
  EXPECT_EQ(copy.angle.size(), 2u);  // every array exists in a copy
  EXPECT_EQ(copy.times[1], 10.0f);
  // Frame 5 only with the duration back at 1; a copied duration of 7 would give frame 0.71.
  EXPECT_EQ(translationX(copy, 0.5f), 5.0f);
}

TEST_F(AnimationTest, DestructionLogsOnce) {
  setShowStats(true);
  { Animation track; }
  EXPECT_EQ(readFile("Demo.log"), "    destroying anim\n");
}

TEST_F(AnimationTest, MoreKeysThanAllocatedAreKept) {
  Animation track;
  track.type = kTrackPosition;
  track.allocKeys(1);
  track.insertKey(0, 0, 0, 0);
  track.insertKey(4, 8, 0, 0);
  track.length = 4;
  EXPECT_EQ(track.count, 2);
  // Frame 2 of 4, half way from 0 to 8, so the key beyond the allocated one takes part.
  EXPECT_FLOAT_EQ(translationX(track, 0.5f), 4.0f);
}

TEST_F(AnimationTest, MisuseIsFatal) {
  // Each statement runs in a child process, which must end with this code and print a match for
  // the pattern. The patterns are regular expressions, hence the escaped parentheses.
  auto exits = ::testing::ExitedWithCode(255);
  EXPECT_EXIT(Animation().allocKeys(3), exits, "Animation: allocKeys\\(\\) without type");
  EXPECT_EXIT(Animation().insertKey(0, 1, 1, 1), exits, "Animation: insertKey\\(\\) without type");
  EXPECT_EXIT(Animation().getMatrix(0), exits, "Animation: getMatrix\\(\\) without type");
  EXPECT_EXIT(
      {
        Animation track;
        track.type = kTrackScale;
        track.getMatrix(0);
      },
      exits, "anim without keyframes");
  // Two keys on frame 3 would leave a segment with no frames to interpolate over, so the second
  // insert has to fail.
  EXPECT_EXIT(
      {
        Animation track;
        track.type = kTrackPosition;
        track.allocKeys(2);
        track.insertKey(3, 0, 0, 0);
        track.insertKey(3, 1, 0, 0);
      },
      exits, "Animation: same keyframe twice");
}

TEST_F(AnimationTest, SmoothRotationGrowsTheSegmentAngleAboutTheSplineAxis) {
  Animation track;
  track.type = kTrackRotation;
  track.allocKeys(3);
  track.insertKey(0, 0, 0, 1, 0.5f);
  track.insertKey(10, 0, 0, 2, 0.25f);  // the axis length does not matter
  track.insertKey(20, 0, 0, 1, 1.0f);
  track.length = 20;
  track.duration = 20;
  const Vector z(0, 0, 1);
  // Frame 15: keys 0 and 1 in full, half of key 2.
  expectSameMatrix(track.getMatrix(15), rotationMatrix(z, 0.5f + 0.25f + 0.5f));
  expectSameMatrix(track.getMatrix(10), rotationMatrix(z, 0.75f));
  // Frame 40 is held at frame 20, where all three angles count: 0.5 + 0.25 + 1.
  expectSameMatrix(track.getMatrix(40), rotationMatrix(z, 1.75f));
}
