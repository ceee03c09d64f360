// SceneAlien and SceneHell on small scene files written by the test (tests/support/
// lab_scenes.h): the constructors' adjustments, "animate" (the viewer it picks, the sky box it
// draws, the lava's shimmer, the spray) and the fatal messages.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "base/progress.h"
#include "base/report.h"
#include "scene/viewer.h"
#include "scenes/scene_alien.h"
#include "scenes/scene_hell.h"
#include "tests/scenes/lab_scene_test.h"

namespace {

// A second camera, and tracks for a camera, a light and a mesh, so that play modes show.
void addTracks(AseScene& file, const char* mesh) {
  // The scene must already have a camera and a light, since the first of each gets a track below.
  // The new camera becomes viewer 1 and is filled before the list can grow again, which could move
  // it and leave the reference dangling.
  AseCamera& second = file.cameras.emplace_back();
  second.position = {0, -300, 0};
  file.cameras[0].tracks.push_back(
      {AseTrackType::position, true, {{0, {0, -100, 0}}, {10, {0, -90, 0}}}});
  file.lights[0].tracks.push_back(
      {AseTrackType::position, true, {{0, {0, -50, 50}}, {10, {0, -50, 60}}}});
  // The mesh is found by its exact name; if none matches, no scale track is added and the tests'
  // track checks would dereference null.
  for (AseMesh& m : file.meshes)
    if (m.name == mesh)
      m.tracks.push_back({AseTrackType::scale, true, {{0, {1, 1, 1}}, {10, {2, 2, 2}}}});
}

using SceneAlienTest = LabSceneTest<SceneAlien>;
using SceneHellTest = LabSceneTest<SceneHell>;

}  // namespace

TEST_F(SceneAlienTest, ConstructionMakesTheSkinsShinyAndTheSpheresChromeAndLogsItsCounts) {
  // Must come before build, because the constructor writes the counts line that is looked for in
  // Demo.log.
  setShowStats(true);
  AseScene file = smallAlienScene();
  // The constructor raises each ambient component by 0.1, giving (0.2, 0.3, 0.4), and sets
  // specular to 0.4 whatever the file says. Starting from unequal ambients and a specular of 1
  // makes both changes visible.
  file.materials[0].ambient = {0.1f, 0.2f, 0.3f};
  file.materials[0].specular = {1, 1, 1};
  addTracks(file, "Body");
  build("monster", file);
  EXPECT_STREQ(scene->name, "SceneAlien");
  ASSERT_EQ(scene->fCount, 1);
  EXPECT_STREQ(scene->functionNames[0], "animate");
  EXPECT_EQ(std::string(progressText()), "Loading SceneAlien");
  EXPECT_NE(readFile("Demo.log").find("Scene Alien: 3 meshes 1 lights "), std::string::npos);

  Mesh& body = mesh("Body");
  EXPECT_EQ(body.shineStrength, 1.0f);
  EXPECT_FLOAT_EQ(body.ambient[0], 0.2f);
  EXPECT_FLOAT_EQ(body.ambient[1], 0.3f);
  EXPECT_FLOAT_EQ(body.ambient[2], 0.4f);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(body.specular[c], 0.4f);
  // The body's scale repeats over 10, while the tracks of the light and the camera play once over
  // 20.
  EXPECT_EQ(body.track(kTrackScale)->duration, 10.0f);
  EXPECT_EQ(body.track(kTrackScale)->loop, 1);
  Light& omni = light("Omni01");
  EXPECT_EQ(omni.intensity, 1.5f);
  EXPECT_EQ(omni.flareSize, 0.0f);
  EXPECT_EQ(omni.track(kTrackPosition)->duration, 20.0f);
  EXPECT_EQ(omni.track(kTrackPosition)->loop, 0);
  EXPECT_EQ((*scene->viewers)[0]->positionTrack->duration, 20.0f);
  EXPECT_EQ((*scene->viewers)[0]->positionTrack->loop, 0);
  ASSERT_TRUE(scene->activeLights);
  EXPECT_EQ(scene->activeLights->size(), 1u);

  // Asking for the same name again gives the number the scene already holds, so the spheres can be
  // compared with it directly.
  const int chrome = getTexture("data\\chrome", 1);
  for (const char* name : {"sphere01", "sphere02"}) {
    EXPECT_EQ(mesh(name).texture, chrome) << name;
    EXPECT_EQ(mesh(name).sphereMap, 1) << name;
  }
  EXPECT_EQ(textureWrap(chrome), 1);
  // The order matters as well as the names: skyBox[f] must hold the picture at place f in this
  // list.
  const char* const faces[6] = {"data\\monstertop", "data\\monsterbot", "data\\monsternor",
                                "data\\monsterwes", "data\\monstersou", "data\\monstereas"};
  for (int f = 0; f < 6; ++f) {
    EXPECT_STREQ(textureName(scene->skyBox[f]), faces[f]);
    EXPECT_EQ(textureWrap(scene->skyBox[f]), 0);
  }
}

// The sky box fills the background; the chrome sphere reflects the white map.
TEST_F(SceneAlienTest, AnimateDrawsThroughTheViewerItNamesInsideTheSkyBox) {
  AseScene file = smallAlienScene();
  addTracks(file, "Body");
  build("monster", file);
  // The viewer arrives as a float and is truncated, not rounded: 1.7 picks viewer 1. That viewer
  // exists because addTracks put a second camera in the file.
  animate(1.7f);
  EXPECT_EQ(scene->currentViewer, 1);
  // Back to viewer 0, so the pixels below are seen from the file's first camera.
  animate(0);
  const Pixel sky = readPixel(2, 2);
  EXPECT_LT(sky.r, 10);
  EXPECT_NEAR(sky.b, 128, 8);
  // sphere01 sits 20 to the left of the middle, 100 in front of the camera, where the view is
  // 2 x 30.3 wide (the renderer's vertical angle is 0.75 of the 45 degree field of view).
  const Pixel sphere = readPixel(11, 32);
  // Column 11 follows from the geometry: 32 - 32 * 20 / 30.3 = 10.9. High red and green can only
  // be the reflected white there, as the sky has red below 10.
  EXPECT_GT(sphere.r, 150);
  EXPECT_GT(sphere.g, 150);
}

TEST_F(SceneAlienTest, BothSpheresMustBeThere) {
  // The names come from the scene's own table, so an object added to it is tested without a change
  // here.
  for (const char* name : kSceneAlienTable.needs.objects) {
    writeLabScene("monster", smallAlienScene(name));
    // The constructor runs in a child process, where its fatal exit ends that process and the loop
    // goes on to the next name.
    EXPECT_EXIT(SceneAlien(), ::testing::ExitedWithCode(255),
                std::string(name) + " not found in SceneAlien");
  }
}

TEST_F(SceneHellTest, ConstructionSetsPlayModesFlaresAndTheSprayOfSparks) {
  setShowStats(true);
  AseScene file = smallHellScene();
  // Nonzero values in the file make the zeros checked below the constructor's work and not
  // defaults.
  file.materials[0].shine = 0.5f;
  file.materials[0].shineStrength = 0.9f;
  addTracks(file, "Lava");
  build("hell", file);
  EXPECT_STREQ(scene->name, "SceneHell");
  ASSERT_EQ(scene->fCount, 1);
  EXPECT_STREQ(scene->functionNames[0], "animate");
  EXPECT_NE(readFile("Demo.log").find("Scene Hell: 5 meshes 3 lights "), std::string::npos);

  EXPECT_EQ(mesh("Lava").shininess, 0.0f);
  EXPECT_EQ(mesh("Lava").shineStrength, 0.0f);
  EXPECT_EQ(mesh("Lava").track(kTrackScale)->duration, 20.0f);
  EXPECT_EQ(mesh("Lava").track(kTrackScale)->loop, 1);
  EXPECT_EQ(mesh("Sphere").track(kTrackRotation)->duration, 5.0f);
  EXPECT_EQ(mesh("Sphere").track(kTrackRotation)->loop, 1);
  EXPECT_EQ((*scene->viewers)[0]->positionTrack->duration, 20.0f);
  EXPECT_EQ((*scene->viewers)[0]->positionTrack->loop, 0);
  EXPECT_EQ(light("Omni01").flareSize, 0.0f);
  for (const char* name : {"part03", "part04"}) {
    EXPECT_EQ(light(name).flareSize, 10.0f) << name;
    EXPECT_EQ(light(name).flareStrength, 1.0f) << name;
    EXPECT_STREQ(light(name).flareTexture, "data\\flare_shine") << name;
  }
  const char* const faces[6] = {"data\\helltop",  "data\\hellbottom", "data\\hellnorth",
                                "data\\hellwest", "data\\hellsouth",  "data\\helleast"};
  for (int f = 0; f < 6; ++f) EXPECT_STREQ(textureName(scene->skyBox[f]), faces[f]);

  ASSERT_TRUE(scene->particleSystems);
  ASSERT_EQ(scene->particleSystems->size(), 1u);
  const ParticleSystem& sparks = *scene->particleSystems->front();
  // part03 and part04 are listed twice and so fill four of the six places. They are the lights
  // given flares above, so a shape need not be a mesh.
  const char* const shapes[6] = {"part01", "part02", "part03", "part04", "part03", "part04"};
  ASSERT_EQ(sparks.shapeCount, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(sparks.shapes[i], scene->findObject(shapes[i])) << i;
  EXPECT_EQ(sparks.parent, scene->findObject("Sprayer01"));
  // A rate of 100 over a life of 2 comes to 200, the maximum count. The order of the values is
  // that of ParticleSettings.
  expectSettings(sparks, {100, 200, 20, 0, Vector(-30, -10, -30), Vector(0, -30, 0), 2,
                          Vector(0, 0, 0), 2, 0, -3.141f, 3.141f});
}

// Each vertex's texture coordinates circle 0.12 round those of the file, each at its own rate.
TEST_F(SceneHellTest, AnimateShimmersTheLavaAndDrawsThroughTheViewerItNames) {
  AseScene file = smallHellScene();
  addTracks(file, "Lava");
  build("hell", file);
  animate(1.7f, 2.0f);
  EXPECT_EQ(scene->currentViewer, 1);
  const Mesh& lava = mesh("Lava");
  ASSERT_EQ(lava.vertexCount, 4u);
  for (std::uint32_t i = 0; i < lava.vertexCount; ++i) {
    // For vertex 0 at time 2 the angle is 1 * 1.5 * 2 = 3, so u moves by 0.12 * sin 3 = 0.017 and
    // v by 0.12 * cos 3 = -0.119. Vertex 1 has cos 1 = 0.54 and reaches only 1.62.
    const float k = std::cos(static_cast<float>(i)) * 1.5f * 2.0f;
    EXPECT_NEAR(lava.texCoords[2 * i], lava.vertices[i].u + 0.12f * std::sin(k), 1e-5f) << i;
    EXPECT_NEAR(lava.texCoords[2 * i + 1], lava.vertices[i].v + 0.12f * std::cos(k), 1e-5f) << i;
  }
  // At time 0 the angle is 0 for each vertex: u is back at the file's value and v is 0.12 above
  // it. The frame at time 2 leaves no trace, since the shift is worked out from the unchanged
  // vertices and does not build up.
  animate(0, 0.0f);
  EXPECT_NEAR(lava.texCoords[0], lava.vertices[0].u, 1e-5f);
  EXPECT_NEAR(lava.texCoords[1], lava.vertices[0].v + 0.12f, 1e-5f);
}

// The sparks come from the emitter's carrier and fall; the lava fills the middle of the picture
// in its orange, the sky box the corners.
TEST_F(SceneHellTest, TheSparksFlyFromTheSprayerAndTheLavaAndSkyAreDrawn) {
  build("hell", smallHellScene());
  // Ten frames of 40 ms are 0.4 s, enough for about 40 sparks at a rate of 100; the check for more
  // than 20 leaves room for the first frame and rounding.
  for (int i = 0; i < 10; ++i) animate(0, 0.04f * static_cast<float>(i));
  const ParticleSystem& sparks = *scene->particleSystems->front();
  EXPECT_GT(sparks.liveCount, 20);
  const Vector from = scene->findObject("Sprayer01")->worldPosition;
  // Slots that are not live are skipped, since their positions mean nothing for this check.
  for (const Particle& p : sparks.particles)
    if (p.live) {
      // In 0.4 s the base velocity, 43.6 long, carries a spark about 17 and gravity adds 2.4; 40
      // leaves room for the velocity spread of 20.
      EXPECT_LT((p.position - from).length(), 40.0f);
    }
  const Pixel lava = readPixel(32, 28);
  EXPECT_GT(lava.r, lava.b + 40);
  const Pixel sky = readPixel(1, 62);
  EXPECT_NEAR(sky.r, 128, 8);
  EXPECT_LT(sky.g, 10);
}

TEST_F(SceneHellTest, EveryObjectTheSceneLooksUpMustBeThere) {
  for (const char* name : kSceneHellTable.needs.objects) {
    SCOPED_TRACE(name);
    writeLabScene("hell", smallHellScene(name));
    // The lava is looked up by "animate" and not by the constructor. The scene therefore builds
    // without it and the fatal message comes with the first frame, while for the other names
    // construction itself exits.
    if (std::string(name) == "Lava") {
      build("hell", smallHellScene(name));
      EXPECT_EXIT(animate(0), ::testing::ExitedWithCode(255), "Lava not found in SceneHell");
    } else {
      EXPECT_EXIT(SceneHell(), ::testing::ExitedWithCode(255),
                  std::string(name) + " not found in SceneHell");
    }
  }
}
