/*
 * Checks a light's defaults, its colour index, its movement along tracks and its destruction.
 * updateFromTracks() takes the position from the light's own track and aims the direction at the
 * target track; where a track is absent, values set by code stay. The destruction tests let the
 * owning container go and then look at the log or at a counter kept by a replacement destroyer.
 */
#include <gtest/gtest.h>

#include "base/report.h"
#include "scene/light.h"
#include "tests/scene/track_test_support.h"
#include "tests/support/test_support.h"
#include "tests/support/vector_expect.h"

using LightTest = ScratchDirTest;

namespace {

Animation positionTrack(const Vector& from, const Vector& to) {
  return twoKeyTrack(kTrackPosition, from, to);
}

// A point: w stays 1.
void expectNear(const Vector& v, float x, float y, float z) {
  expectVectorNear(v, x, y, z, 1e-5f);
  EXPECT_EQ(v.w, 1.0f);
}

int destroyedVolLights = 0;
// The destroyer owns the light it is given, so it has to delete it as well as count it.
void countVolLight(Light* light) {
  ++destroyedVolLights;
  delete light;
}

}  // namespace

TEST_F(LightTest, DefaultsOfANewLight) {
  auto lights = allocLights(3);
  ASSERT_EQ(lights.size(), 3u);
  const Light& light = *lights[2];
  EXPECT_EQ(light.type, kObjectLight);
  EXPECT_EQ(light.range, -1.0f);
  EXPECT_EQ(light.intensity, 1.0f);
  EXPECT_EQ(light.flareStrength, 1.0f);
  EXPECT_EQ(light.flareSize, 1.0f);
  EXPECT_EQ(light.coneAngle, 45.0f);
  EXPECT_EQ(light.active, 0);
  EXPECT_STREQ(light.flareTexture, "data\\flare_normal");
  EXPECT_EQ(light.color[0] + light.color[1] + light.color[2], 3.0f);
}

TEST_F(LightTest, ColourIndexFromTheHalfWayMarks) {
  const struct {
    float r, g, b;
    int index;
  } cases[] = {{0.6f, 0.2f, 0.9f, 5}, {0.4f, 0.4f, 0.4f, 0}, {0.5f, 0.5f, 0.5f, 7}, {0, 0, 1, 1},
               {0, 1, 0, 2},          {0, 1, 1, 3},          {1, 0, 0, 4},          {1, 1, 0, 6}};
  for (const auto& c : cases) {
    Light light;
    light.color[0] = c.r;
    light.color[1] = c.g;
    light.color[2] = c.b;
    EXPECT_EQ(colorIndex(light), c.index) << c.r << " " << c.g << " " << c.b;
  }
}

TEST_F(LightTest, TracksMoveThePositionAndAimTheDirection) {
  Light light;
  light.setTargetTrack(positionTrack(Vector(0, 0, 10), Vector(0, 0, -10)));
  light.updateFromTracks(0);
  // The direction is target minus position and is not normalised, hence a length of 10.
  expectNear(light.direction, 0, 0, 10);
  expectNear(light.position, 0, 0, 0);
  light.addAnimation(positionTrack(Vector(2, 0, 0), Vector(4, 0, 0)));
  // One call sets the duration of the target track as well as that of the light's own tracks, so
  // the two stay in step.
  light.setPlayMode(2, 0);
  EXPECT_EQ(light.targetTrack->duration, 2.0f);
  EXPECT_EQ(light.track(kTrackPosition)->duration, 2.0f);
  light.updateFromTracks(1);  // frame 5: light at (3, 0, 0), target at the origin
  expectNear(light.position, 3, 0, 0);
  expectNear(light.direction, -3, 0, 0);
}

TEST_F(LightTest, WithoutTracksCodeKeepsTheLight) {
  Light light;
  light.position = Vector(1, 2, 3);
  light.direction = Vector(0, -1, 0);
  light.updateFromTracks(5);
  expectNear(light.position, 1, 2, 3);
  expectNear(light.direction, 0, -1, 0);
}

TEST_F(LightTest, OnlyPositionTracksCanBeTargets) {
  Animation rotation;
  rotation.type = kTrackRotation;
  rotation.allocKeys(1);
  rotation.insertKey(0, 0, 0, 1, 1);
  EXPECT_EXIT(Light().setTargetTrack(rotation), ::testing::ExitedWithCode(255),
              "Lights support only position keys");
}

TEST_F(LightTest, DestructionLogsTheLightThenItsTracks) {
  auto lights = allocLights(1);
  lights[0]->setName("Omni01");
  lights[0]->setTargetTrack(positionTrack(Vector(), Vector(1, 0, 0)));
  lights[0]->addAnimation(positionTrack(Vector(), Vector(1, 0, 0)));
  // Switched on just before the destruction, so the log holds only the lines that it writes.
  setShowStats(true);
  lights.clear();
  EXPECT_EQ(readFile("Demo.log"),
            "  destroying light Omni01\n    destroying anim\n    destroying anim\n");
}

TEST_F(LightTest, VolumetricLightsGoToTheirOwnDestroyer) {
  setVolLightDestroyer(countVolLight);
  destroyedVolLights = 0;
  {
    auto lights = allocLights(2);
    lights[1]->type = kObjectVolLight;
  }
  // Two lights are destroyed, but only the one marked volumetric reaches the counter.
  EXPECT_EQ(destroyedVolLights, 1);
  lightReset();
}
