/*
 * Checks how a viewer turns its position, target and roll into a view matrix. computeViewMatrix
 * first takes position and target from their tracks, where present, then derives the matrix and
 * the right and down vectors, so these fields are current only after the call. In view space the
 * viewer sits at the origin and looks along -z. Wrong or repeated tracks end the process and are
 * tested in a child process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/report.h"
#include "scene/viewer.h"
#include "tests/scene/track_test_support.h"
#include "tests/support/test_support.h"
#include "tests/support/vector_expect.h"

using ViewerTest = ScratchDirTest;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace

TEST_F(ViewerTest, LookingDownMinusZIsTheIdentity) {
  Viewer viewer;
  viewer.target = Vector(0, 0, -5);
  Matrix view = viewer.computeViewMatrix(0);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(view.m[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-6f) << i;
  expectVectorNear(viewer.right, 1, 0, 0);
  expectVectorNear(viewer.down, 0, -1, 0);
}

TEST_F(ViewerTest, LookingAlongPlusXTurnsThreeQuarters) {
  Viewer viewer;
  viewer.target = Vector(3, 0, 0);
  Matrix view = viewer.computeViewMatrix(0);
  // The target lies 3 units ahead, so it lands at -3 on the z axis whatever the direction.
  expectVectorNear(view.transform(Vector(3, 0, 0)), 0, 0, -3);
  Matrix yaw = rotationMatrix(Vector(0, 1, 0), 3 * kPi / 2);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(view.m[i], yaw.m[i], 1e-6f) << i;
  expectVectorNear(viewer.right, 0, 0, 1);  // cross((3, 0, 0), up), normalised
}

TEST_F(ViewerTest, PitchLooksUpAndThePositionGoesToTheOrigin) {
  Viewer viewer;
  viewer.target = Vector(0, 1, -1);
  Matrix view = viewer.computeViewMatrix(0);
  // The target is sqrt(1 + 1) away and must end up straight ahead, which needs the pitch as well
  // as the yaw.
  expectVectorNear(view.transform(viewer.target), 0, 0, -std::sqrt(2.0f));
  viewer.position = Vector(4, 5, 6);
  viewer.target = Vector(4, 5, 0);
  expectVectorNear(viewer.computeViewMatrix(0).transform(Vector(4, 5, 6)), 0, 0, 0);
}

TEST_F(ViewerTest, TargetStraightAboveLooksAlongPlusZWithZeroVectors) {
  Viewer viewer;
  viewer.target = Vector(0, 5, 0);
  Matrix view = viewer.computeViewMatrix(0);
  // yaw pi, pitch 0: +z becomes the viewing direction -z.
  expectVectorNear(view.transform(Vector(0, 0, 2)), 0, 0, -2);
  // The direction is parallel to up, so their cross product is zero and normalising leaves it
  // zero.
  expectVectorNear(viewer.right, 0, 0, 0);
  expectVectorNear(viewer.down, 0, 0, 0);
}

TEST_F(ViewerTest, RollTurnsThePictureButNotTheBillboardVectors) {
  Viewer viewer;
  viewer.target = Vector(0, 0, -5);
  viewer.roll = kPi / 2;
  Matrix view = viewer.computeViewMatrix(0);
  // A roll of pi / 2 turns (1, 0) clockwise to (0, -1) and leaves the depth alone.
  expectVectorNear(view.transform(Vector(1, 0, -5)), 0, -1, -5);
  expectVectorNear(viewer.right, 1, 0, 0);
}

TEST_F(ViewerTest, TracksDriveCameraAndTargetOnlyWhilePresent) {
  Viewer viewer;
  viewer.setPositionTrack(twoKeyTrack(kTrackPosition, Vector(0, 0, 10), Vector(0, 0, 20)));
  viewer.setTargetTrack(twoKeyTrack(kTrackPosition, Vector(0, 0, 0), Vector(5, 0, 0)));
  // The ten frames are spread over a duration of 2, so time 1 falls on frame 5, halfway between
  // the two keys, and time 2 on the last key.
  viewer.setPlayMode(2, 0);
  EXPECT_EQ(viewer.positionTrack->duration, 2.0f);
  viewer.computeViewMatrix(1);
  expectVectorNear(viewer.position, 0, 0, 15);
  expectVectorNear(viewer.target, 2.5f, 0, 0);
  viewer.targetTrack.reset();
  viewer.target = Vector(1, 1, 1);
  viewer.computeViewMatrix(2);
  expectVectorNear(viewer.position, 0, 0, 20);
  expectVectorNear(viewer.target, 1, 1, 1);  // written by code, kept
}

TEST_F(ViewerTest, WrongOrDuplicatedTracksAreFatal) {
  auto exits = ::testing::ExitedWithCode(255);
  Animation position = twoKeyTrack(kTrackPosition, Vector(), Vector(1, 0, 0));
  Animation rotation = twoKeyTrack(kTrackRotation, Vector(0, 0, 1), Vector(0, 0, 1));
  // The type alone decides here; the key values of the rotation track play no part.
  EXPECT_EXIT(Viewer().setPositionTrack(rotation), exits, "Viewer supports only position keys");
  EXPECT_EXIT(Viewer().setTargetTrack(rotation), exits, "Viewer supports only position keys");
  EXPECT_EXIT(
      {
        Viewer v;
        v.setPositionTrack(position);
        v.setPositionTrack(position);
      },
      exits, "Viewer: duplicated animations of type position");
  EXPECT_EXIT(
      {
        Viewer v;
        v.setTargetTrack(position);
        v.setTargetTrack(position);
      },
      exits, "Viewer: duplicated target animation of type position");
}

TEST_F(ViewerTest, DestructionLogsTheViewerThenItsTracks) {
  auto viewers = allocViewers(2);
  ASSERT_EQ(viewers.size(), 2u);
  EXPECT_EQ(viewers[1]->fov, 90.0f);
  EXPECT_EQ(viewers[1]->farPlane, 1.0e6f);
  viewers[0]->setTargetTrack(twoKeyTrack(kTrackPosition, Vector(), Vector(1, 0, 0)));
  // Statistics go on after the set-up, so the log holds nothing from the temporary track. The
  // second viewer is still alive when the log is read and adds no line.
  setShowStats(true);
  viewers[0].reset();
  EXPECT_EQ(readFile("Demo.log"), "  destroying viewer\n    destroying anim\n");
}
