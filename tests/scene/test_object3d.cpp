/*
 * Checks how an object's world matrix is put together from its pivot, node matrix, animation
 * tracks, hand-made changes and parent. Expected matrices are chained by hand in the order in
 * which the parts act on a vertex, or single points are traced through the result. The last tests
 * cover the track slots: adding copies a track, removing the last one frees the slot array, and a
 * duplicate or unknown type ends the program.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "scene/object3d.h"
#include "tests/scene/track_test_support.h"
#include "tests/support/test_support.h"
#include "tests/support/vector_expect.h"

using Object3DTest = ScratchDirTest;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// With a single key the track gives the same value at whatever time is asked. The vector is a
// scale, an axis or a position depending on the type, and the angle matters only for a rotation.
Animation oneKeyTrack(std::uint8_t type, const Vector& v, float angle = 0) {
  Animation track;
  track.type = type;
  track.allocKeys(1);
  track.insertKey(0, v.x, v.y, v.z, angle);
  return track;
}

// Composes transforms in the order they act on a vertex: first the first.
Matrix chain(std::initializer_list<Matrix> inOrder) {
  Matrix r = unitMatrix();
  // Multiplying on the right appends a transform that acts after those already collected.
  for (const Matrix& m : inOrder) r = r.mul(m);
  return r;
}

}  // namespace

TEST_F(Object3DTest, WorldMatrixFollowsTheTableOfPaths) {
  const Vector p(1, 2, 3);
  const Matrix node = rotationMatrix(Vector(1, 0, 0), 0.7f);
  // The uneven scale does not commute with the rotations, so a wrong order of the two changes the
  // matrix.
  const Vector scaleBy(2, 3, 4), axis(0, 1, 0), moveTo(5, 6, 7);
  const Matrix S = scaleMatrix(scaleBy), R = rotationMatrix(axis, 0.4f);
  const Matrix P = translationMatrix(moveTo), N = node, Tp = translationMatrix(p),
               Tm = translationMatrix(-p);
  struct Case {
    const char* what;
    bool skeleton, withScaleAndRotation, withPosition;
    Matrix expected;
  };
  // Every path first moves the pivot to the origin. A position track takes the place of the
  // closing node matrix and move back to the pivot. Without the skeleton flag the node matrix also
  // comes right after the first move, so it can appear twice.
  const Case cases[] = {
      {"skeleton, position track", true, true, true, chain({Tm, S, R, P})},
      {"skeleton, no position track", true, true, false, chain({Tm, S, R, N, Tp})},
      {"tracks, position track", false, true, true, chain({Tm, N, S, R, P})},
      {"tracks, no position track", false, true, false, chain({Tm, N, S, R, N, Tp})},
      {"position track only", false, false, true, chain({Tm, N, P})},
  };
  for (const Case& c : cases) {
    Object3D object;
    object.position = p;
    object.nodeMatrix = node;
    if (c.skeleton) object.flags = kFlagSkeleton;
    if (c.withScaleAndRotation) {
      object.addAnimation(oneKeyTrack(kTrackScale, scaleBy));
      object.addAnimation(oneKeyTrack(kTrackRotation, axis, 0.4f));
    }
    if (c.withPosition) object.addAnimation(oneKeyTrack(kTrackPosition, moveTo));
    SCOPED_TRACE(c.what);
    expectSameMatrix(object.getWorldMatrix(0.3f), c.expected);
    // Without a parent the local matrix and the world matrix are the same.
    expectSameMatrix(object.localMatrix, c.expected);
  }
}

TEST_F(Object3DTest, WithoutTracksTheUnitMatrixOrTheHandMadeTransform) {
  Object3D object;
  object.position = Vector(4, 5, 6);
  // The position alone adds no translation; it is reported by getPosition but does not enter the
  // matrix.
  expectSameMatrix(object.getWorldMatrix(1), unitMatrix());
  expectVectorNear(object.getPosition(), Vector(4, 5, 6));
  object.reset();
  object.translate(Vector(1, 0, 0));
  expectSameMatrix(object.getWorldMatrix(1), translationMatrix(Vector(1, 0, 0)));
  // The translation is added to the original position: 4 + 1 in x.
  expectVectorNear(object.getPosition(), Vector(5, 5, 6));
}

TEST_F(Object3DTest, SinglePositionKeyAtTheOriginLeavesVerticesRelativeToThePivot) {
  Object3D mesh;
  mesh.type = kObjectMesh;
  mesh.position = Vector(3, -2, 8);
  mesh.addAnimation(oneKeyTrack(kTrackPosition, Vector(0, 0, 0)));
  // The key replaces the pivot instead of adding to it: the pivot is subtracted and (0, 0, 0)
  // added back, so a vertex at (3, -2, 8) ends at the origin.
  expectSameMatrix(mesh.getWorldMatrix(0), translationMatrix(-mesh.position));
}

TEST_F(Object3DTest, RotationTrackTurnsAboutThePivot) {
  Object3D mesh;
  mesh.position = Vector(3, 0, 0);
  mesh.addAnimation(oneKeyTrack(kTrackRotation, Vector(0, 0, 1), kPi / 2));
  Matrix world = mesh.getWorldMatrix(0);
  expectVectorNear(world.transform(Vector(3, 0, 0)), Vector(3, 0, 0));  // the pivot stays
  // The vertex is 1 along +x from the pivot, and a positive quarter turn about z takes +x to -y.
  expectVectorNear(world.transform(Vector(4, 0, 0)), Vector(3, -1, 0));
}

TEST_F(Object3DTest, HandMadeRotationAfterTranslateTurnsAboutTheMovedPosition) {
  Object3D object;
  object.position = Vector(2, 0, 0);
  object.reset();
  object.translate(Vector(1, 0, 0));
  // The centre of the turn is the current position, x = 2 + 1 = 3, so translating first matters.
  object.rotate(Vector(0, 0, 1), kPi / 2);
  EXPECT_EQ(object.dirty, 1);
  expectVectorNear(object.currentPosition, Vector(3, 0, 0));
  Matrix world = object.getWorldMatrix(0);
  // The original position first moves to (3, 0, 0), the centre, which the turn keeps.
  expectVectorNear(world.transform(Vector(2, 0, 0)), Vector(3, 0, 0));
  // The move takes this point to (4, 0, 0), 1 away from the centre, and the turn then swings it to
  // -y.
  expectVectorNear(world.transform(Vector(3, 0, 0)), Vector(3, -1, 0));
  // Reset also puts the centre back at x = 2. Scaling by 2 about it takes x = 3 to 4; about the
  // moved centre the point would have stayed at 3.
  object.reset();
  object.scale(Vector(2, 2, 2));
  expectVectorNear(object.getWorldMatrix(0).transform(Vector(3, 0, 0)), Vector(4, 0, 0));
}

TEST_F(Object3DTest, FixedTimeHoldsTheObjectWhileTheParentFollowsTheScene) {
  Object3D parent, child;
  parent.addAnimation(movingTrack());
  child.addAnimation(movingTrack());
  child.parent = &parent;
  // The fixed time applies to the child alone. At scene time 0.2 the child still adds 5 while the
  // parent adds 2.
  child.setFixedTime(0.5f);
  // Child at frame 5 (x = 5) under the parent at the scene time.
  expectVectorNear(child.getWorldMatrix(0.2f).transform(Vector(0, 0, 0)), Vector(5 + 2, 0, 0));
  expectVectorNear(child.getWorldPosition(0.8f), Vector(5 + 8, 0, 0));
  // A negative value lifts the hold, and the child follows the scene time again.
  child.setFixedTime(-1);
  expectVectorNear(child.getWorldMatrix(0.2f).transform(Vector(0, 0, 0)), Vector(2 + 2, 0, 0));
}

TEST_F(Object3DTest, SkeletonWithAParentKeepsItsWorldPosition) {
  Object3D parent, bone;
  parent.addAnimation(oneKeyTrack(kTrackPosition, Vector(0, 10, 0)));
  bone.flags = kFlagSkeleton;
  bone.position = Vector(1, 0, 0);
  // A marker value that no step of this setup produces, so it survives only if nothing writes the
  // field.
  bone.worldPosition = Vector(-7, -7, -7);
  bone.parent = &parent;
  bone.addAnimation(oneKeyTrack(kTrackRotation, Vector(0, 0, 1), kPi / 2));
  Matrix world = bone.getWorldMatrix(0);
  expectVectorNear(bone.worldPosition, Vector(-7, -7, -7));
  // T(-p), rotation, node, T(p), then T(p) again and the parent.
  Matrix expected =
      chain({translationMatrix(Vector(-1, 0, 0)), rotationMatrix(Vector(0, 0, 1), kPi / 2),
             translationMatrix(bone.position), translationMatrix(bone.position),
             translationMatrix(Vector(0, 10, 0))});
  // The default node matrix has no effect, so the chain leaves it out. A vertex at the pivot goes
  // to the origin, then to x = 1, then to x = 2, and the parent lifts it to (2, 10, 0).
  expectSameMatrix(world, expected);
}

TEST_F(Object3DTest, WorldRotationIsNodeThenTrackUnderTheParent) {
  Object3D parent, child;
  parent.nodeMatrix = rotationMatrix(Vector(1, 0, 0), 0.3f);
  child.nodeMatrix = rotationMatrix(Vector(0, 1, 0), 0.2f);
  child.parent = &parent;
  child.addAnimation(oneKeyTrack(kTrackRotation, Vector(0, 0, 1), 0.5f));
  // This track is there to show that no translation gets into a pure rotation.
  child.addAnimation(oneKeyTrack(kTrackPosition, Vector(9, 9, 9)));
  Matrix expected = parent.nodeMatrix;
  expected.mulAssign(child.nodeMatrix);
  expected.mulAssign(rotationMatrix(Vector(0, 0, 1), 0.5f));
  expectSameMatrix(child.getWorldRotation(0), expected);
}

TEST_F(Object3DTest, TracksComeAndGoBySlot) {
  Object3D object;
  object.setName("Box01");
  object.addAnimation(oneKeyTrack(kTrackScale, Vector(2, 2, 2)));
  object.addAnimation(oneKeyTrack(kTrackRotation, Vector(0, 0, 1), 1));
  // Applies to all tracks the object has; the duration is checked on one and the loop flag on the
  // other.
  object.setPlayMode(5, 1);
  EXPECT_EQ(object.track(kTrackScale)->duration, 5.0f);
  EXPECT_EQ(object.track(kTrackRotation)->loop, 1);
  object.removeAnimation(kTrackScale);
  ASSERT_NE(object.tracks, nullptr);
  EXPECT_EQ(object.track(kTrackScale), nullptr);
  EXPECT_NE(object.track(kTrackRotation), nullptr);
  object.removeAnimation(kTrackRotation);
  EXPECT_EQ(object.tracks, nullptr);  // the slot array goes with the last track
  // The caller keeps its own track.
  Animation mine = oneKeyTrack(kTrackPosition, Vector(1, 1, 1));
  object.addAnimation(mine);
  // The object stores a copy, so the caller may change or destroy its own track afterwards.
  EXPECT_NE(object.track(kTrackPosition), &mine);
  EXPECT_EQ(mine.count, 1);
}

TEST_F(Object3DTest, DuplicatedOrUnknownTracksAreFatal) {
  // Each fatal call runs in a child process, so its exit does not end the test program; the
  // message is matched against that child's stderr.
  auto exits = ::testing::ExitedWithCode(255);
  const struct {
    std::uint8_t type;
    const char* message;
  } cases[] = {
      {kTrackScale, "Object3D Box01: duplicated animation of type scale"},
      {kTrackRotation, "Object3D Box01: duplicated animation of type rotation"},
      {kTrackPosition, "Object3D Box01: duplicated animation of type position"},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(
        {
          Object3D object;
          object.setName("Box01");
          object.addAnimation(oneKeyTrack(c.type, Vector(1, 1, 1)));
          object.addAnimation(oneKeyTrack(c.type, Vector(2, 2, 2)));
        },
        exits, c.message);
  }
  // The type is changed only after the key is in place, so that addAnimation is the first call to
  // meet the unknown value.
  EXPECT_EXIT(
      {
        Object3D object;
        object.setName("Box01");
        Animation odd = oneKeyTrack(kTrackScale, Vector(1, 1, 1));
        odd.type = 7;
        object.addAnimation(odd);
      },
      exits, "Object3D Box01: addAnimation called with unknown type");
}
