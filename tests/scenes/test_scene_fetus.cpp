// SceneFetus on a small laboratory written by the test (tests/support/lab_scenes.h): what the
// constructor makes of the file, each function's effect on the scene's state and on the
// picture, and the fatal messages.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "base/progress.h"
#include "base/random.h"
#include "base/report.h"
#include "render/vol_light.h"
#include "scene/viewer.h"
#include "scenes/scene_fetus.h"
#include "tests/scenes/lab_scene_test.h"

namespace {

class SceneFetusTest : public LabSceneTest<SceneFetus> {
 protected:
  void build(const AseScene& file = smallFetusScene()) { LabSceneTest::build("fetus", file); }
  void frame() { animate(0); }
  Pixel centre() { return readPixel(32, 32); }
};

}  // namespace

TEST_F(SceneFetusTest, ConstructionRegistersTheFunctionsInOrderAndLogsItsCounts) {
  setShowStats(true);
  build();
  EXPECT_STREQ(scene->name, "SceneFetus");
  const char* const functions[] = {"animate",      "explode",       "setParticleCount",
                                   "setSkinColor", "setAlarmLight", "setAnimationState",
                                   "morphHose"};
  ASSERT_EQ(scene->fCount, 7);
  for (int i = 0; i < 7; ++i) EXPECT_STREQ(scene->functionNames[i], functions[i]);
  EXPECT_EQ(std::string(progressText()), "Loading SceneFetus");
  const std::string log = readFile("Demo.log");
  EXPECT_NE(log.find("Scene Fetus: 17 meshes 8 lights "), std::string::npos) << log;
}

TEST_F(SceneFetusTest, ConstructionSetsPlayModesTheHiddenKeyShapesAndThePropsMaterials) {
  AseScene file = smallFetusScene();
  file.materials[0].ambient = {0.1f, 0.2f, 0.3f};
  AseMesh loop = aseBox("Loop", 1, 1, 1, {0, 90, 0});
  loop.material = 0;
  loop.tracks.push_back({AseTrackType::position, true, {{0, {0, 90, 0}}, {10, {0, 90, 5}}}});
  file.meshes.push_back(loop);
  build(file);
  EXPECT_EQ(mesh("Loop").track(kTrackPosition)->duration, 10.0f);
  EXPECT_EQ(mesh("Loop").track(kTrackPosition)->loop, 1);
  for (const auto& m : *scene->meshes) {
    if (m.get() == &mesh("fetus")) continue;
    SCOPED_TRACE(m->name);
    EXPECT_FLOAT_EQ(m->ambient[0], 0.25f);  // the file's 0.1, 0.2, 0.3, each 0.15 more
    EXPECT_FLOAT_EQ(m->ambient[1], 0.35f);
    EXPECT_FLOAT_EQ(m->ambient[2], 0.45f);
  }
  // The door's and the figure's tracks play once in 20 s; the others loop every 10 s.
  EXPECT_EQ(mesh("door").track(kTrackRotation)->duration, 20.0f);
  EXPECT_EQ(mesh("door").track(kTrackRotation)->loop, 0);
  EXPECT_EQ(mesh("fetus").track(kTrackPosition)->duration, 20.0f);
  EXPECT_EQ(mesh("fetus").track(kTrackPosition)->loop, 0);
  EXPECT_EQ(mesh("door").fixedTime, 0.0f);
  EXPECT_EQ(mesh("fetus").fixedTime, 0.0f);
  EXPECT_EQ(mesh("hose01").flags, kFlagHidden);
  EXPECT_EQ(mesh("hose02").flags, kFlagHidden);
  EXPECT_EQ(mesh("Hose").flags, 0);
  for (const char* unlit : {"rectangle01", "TableTop", "phone", "WhiteBox", "eye01", "eye02"})
    EXPECT_EQ(mesh(unlit).lit, 0) << unlit;
  EXPECT_EQ(mesh("fetus").lit, 1);
  EXPECT_EQ(mesh("rectangle01").renderPass, 3);
  EXPECT_EQ(mesh("WhiteBox").texture, -1);
  EXPECT_EQ(mesh("bottle").renderPass, 1);
  EXPECT_EQ(mesh("bottle").opacity, 1.0f);
  for (const auto& v : *scene->viewers) EXPECT_EQ(v->farPlane, 1500.0f);
}

// Only the water drops and the smoke puffs keep a flare; the alarm light is the one light the
// constructor switches on, and the spot light "VolumLight" becomes the volumetric light.
TEST_F(SceneFetusTest, ConstructionSetsTheFlaresTheActiveLightsAndTheVolumetricLight) {
  build();
  const struct {
    const char* name;
    float strength, size;
    const char* texture;
  } smoke[] = {{"smokeParticle01", 0.05f, 14, "data\\flare_smoke1"},
               {"smokeParticle02", 0.07f, 10, "data\\flare_smoke2"},
               {"smokeParticle03", 0.06f, 12, "data\\flare_smoke3"},
               {"smokeParticle04", 0.08f, 9, "data\\flare_smoke4"}};
  for (const auto& s : smoke) {
    SCOPED_TRACE(s.name);
    EXPECT_FLOAT_EQ(light(s.name).flareStrength, s.strength);
    EXPECT_EQ(light(s.name).flareSize, s.size);
    EXPECT_STREQ(light(s.name).flareTexture, s.texture);
    EXPECT_EQ(light(s.name).active, 0);
  }
  Light& water = light("waterParticle");
  EXPECT_EQ(water.flareSize, 5.0f);
  EXPECT_STREQ(water.flareTexture, "data\\flare_normal");
  EXPECT_EQ(water.glow, 0);
  EXPECT_EQ(water.active, 0);
  for (const char* dark : {"HandLight", "AlarmLight"}) {
    EXPECT_EQ(light(dark).flareSize, 0.0f) << dark;
    EXPECT_EQ(light(dark).intensity, 0.0f) << dark;
  }
  EXPECT_EQ(light("HandLight").range, 60.0f);
  EXPECT_EQ(light("AlarmLight").active, 1);
  // The file switches the hand light on; every other light is off or was switched off.
  ASSERT_TRUE(scene->activeLights);
  std::vector<std::string> active;
  for (std::int32_t i : *scene->activeLights) active.push_back((*scene->lights)[i]->name);
  EXPECT_EQ(active, (std::vector<std::string>{"HandLight", "AlarmLight"}));

  ASSERT_EQ((*scene->lights)[0]->type, kObjectVolLight);  // in the spot light's place
  auto& beam = static_cast<VolLight&>(*(*scene->lights)[0]);
  EXPECT_STREQ(beam.name, "VolumLight");
  EXPECT_EQ(beam.resolution, 32u);
  EXPECT_FLOAT_EQ(beam.range, 1.2f * 100.0f);  // the target lies 100 from the light
  EXPECT_EQ(beam.coneAngle, 30.0f);
  EXPECT_EQ(beam.active, 0);
  EXPECT_EQ(beam.intensity, 1.0f);  // the conversion starts from a default light
  EXPECT_STREQ(textureName(beam.beamMesh->texture), "data\\vollight");
  EXPECT_EQ(textureWrap(beam.beamMesh->texture), 0);
}

TEST_F(SceneFetusTest, ConstructionSetsUpTheSpraySmokeAndBurstAsDesigned) {
  build();
  ASSERT_TRUE(scene->particleSystems);
  ASSERT_EQ(scene->particleSystems->size(), 3u);
  const Vector zero(0, 0, 0);
  ParticleSystem& spray = system(0);
  EXPECT_EQ(spray.shapeCount, 1);
  EXPECT_EQ(spray.shapes[0], scene->findObject("WaterParticle"));
  EXPECT_EQ(spray.parent, scene->findObject("HandSprayer"));
  expectSettings(spray, {0, 0, 30, 10, zero, zero, 1, zero, 2, 0, -3.141f, 3.141f});

  ParticleSystem& smoke = system(1);
  ASSERT_EQ(smoke.shapeCount, 4);
  for (int i = 0; i < 4; ++i)
    EXPECT_STREQ(smoke.shapes[i]->name, ("smokeParticle0" + std::to_string(i + 1)).c_str());
  EXPECT_EQ(smoke.parent, scene->findObject("cigash"));
  expectSettings(smoke, {17, 40, 2, 0, Vector(0, 5, 0), Vector(0, 4, 0), 3, Vector(0, 0, 5), 1.7f,
                         1, -3.141f, 3.141f});

  ParticleSystem& burst = system(2);
  ASSERT_EQ(burst.shapeCount, 4);
  const char* const shapes[4] = {"glassParticle01", "glassParticle02", "glassParticle03",
                                 "WaterParticle"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(burst.shapes[i], scene->findObject(shapes[i]));
  EXPECT_EQ(burst.parent, nullptr);
  expectSettings(burst, {300, 0, 170, 50, zero, Vector(0, -150, 0), 3, zero, 3, 0, -10, 10});
}

// The spray and the burst emit only once they are given a count; the drops come from the
// hand sprayer.
TEST_F(SceneFetusTest, SetParticleCountAndExplodeStartTheSprayAndTheBurst) {
  build();
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(system(0).liveCount, 0);
  EXPECT_EQ(system(2).liveCount, 0);
  EXPECT_GT(system(1).liveCount, 0);  // the smoke rises from the start
  call("setParticleCount", {30.9f});
  EXPECT_EQ(system(0).maxCount, 30);
  EXPECT_EQ(system(0).rate, 30.0f);
  call("explode", {2.5f, 1.0f});
  EXPECT_EQ(system(2).rate, 250.0f);
  EXPECT_EQ(system(2).maxCount, 2);
  for (int i = 0; i < 25; ++i) frame();
  EXPECT_GT(system(0).liveCount, 10);
  EXPECT_LE(system(0).liveCount, 30);
  EXPECT_EQ(system(2).liveCount, 2);
  const Vector sprayer = scene->findObject("HandSprayer")->worldPosition;
  for (const Particle& p : system(0).particles)
    if (p.live) {
      EXPECT_LT((p.position - sprayer).length(), 60.0f);
    }
}

// The bottle is additive: it brightens what lies behind it until explode hides it.
TEST_F(SceneFetusTest, ExplodeShowsTheBottleAtItsOpacityAndHidesItBelowAHundredth) {
  build();
  call("explode", {0, 0.005f});
  EXPECT_EQ(system(2).rate, 0.0f);
  EXPECT_EQ(system(2).maxCount, 0);
  EXPECT_EQ(mesh("bottle").flags, kFlagHidden);
  frame();
  const Pixel without = centre();
  call("explode", {0, 1.0f});
  EXPECT_EQ(mesh("bottle").flags, 0);
  EXPECT_EQ(mesh("bottle").opacity, 1.0f);
  frame();
  const Pixel with = centre();
  EXPECT_GT(with.r, without.r + 20);
  call("explode", {0, 0.01f});
  EXPECT_EQ(mesh("bottle").flags, 0);
  EXPECT_EQ(mesh("bottle").opacity, 0.01f);
}

// The hand light is dark while the spray may carry no drop and flickers with at most 0.4.
TEST_F(SceneFetusTest, AnimateFlickersTheHandLightWithTheSprayAndDrawsThroughItsViewer) {
  AseScene file = smallFetusScene();
  AseCamera& second = file.cameras.emplace_back();
  second.position = {0, -50, 0};
  build(file);
  call("animate", {1.7f});
  EXPECT_EQ(scene->currentViewer, 1);
  EXPECT_EQ(light("HandLight").intensity, 0.0f);
  call("setParticleCount", {200});
  // Find a draw of the generator that is cut at 0.4 and one that is not.
  bool cut = false, uncut = false;
  for (int draw = 0; draw < 40 && !(cut && uncut); ++draw) {
    demoRandReset();
    for (int k = 0; k < draw; ++k) demoRand();
    const int r = demoRand() % 100;
    demoRandReset();
    for (int k = 0; k < draw; ++k) demoRand();
    call("animate", {0});
    const float expected = static_cast<float>(r) / 30000.0f * 200.0f;
    if (expected > 0.4f) {
      EXPECT_EQ(light("HandLight").intensity, 0.4f) << r;
      cut = true;
    } else {
      EXPECT_FLOAT_EQ(light("HandLight").intensity, expected) << r;
      uncut = true;
    }
  }
  EXPECT_TRUE(cut && uncut);
  glGetError();  // the first draw of a run unlocks arrays nobody locked
  call("animate", {0});
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneFetusTest, SetSkinColorTintsTheSkinMeshesAndDrawsThemTranslucentBelowFullOpacity) {
  build();
  call("explode", {0, 0});  // nothing in front of the figure
  frame();
  const Pixel opaque = centre();
  call("setSkinColor", {1, 0.8f, 0.8f, 0.5f});
  Mesh& fetus = mesh("fetus");
  EXPECT_EQ(fetus.diffuse[0], 1.0f);
  EXPECT_EQ(fetus.diffuse[1], 0.8f);
  EXPECT_EQ(fetus.diffuse[2], 0.8f);
  EXPECT_EQ(fetus.opacity, 0.5f);
  EXPECT_EQ(fetus.renderPass, 3);
  EXPECT_EQ(mesh("door").renderPass, 0);  // no skin: untouched
  EXPECT_FLOAT_EQ(mesh("door").diffuse[0], 0.8f);
  EXPECT_EQ(mesh("door").opacity, 1.0f);
  clearScreen();
  frame();
  const Pixel translucent = centre();
  EXPECT_LT(translucent.r, opaque.r - 10);  // half of the skin over the black background
  call("setSkinColor", {1, 1, 1, 1.0f});
  EXPECT_EQ(fetus.renderPass, 0);
}

TEST_F(SceneFetusTest, SetAlarmLightSetsTheAlarmLightsIntensity) {
  build();
  call("setAlarmLight", {0.7f});
  EXPECT_EQ(light("AlarmLight").intensity, 0.7f);
  EXPECT_EQ(light("AlarmLight").active, 1);
}

// The door's track plays once in 20 s: half its fraction is 10 s into it, whatever the case
// of the name.
TEST_F(SceneFetusTest, SetAnimationStateHoldsAnObjectAtAFractionOfItsTracks) {
  build();
  call("setAnimationState", {"door", {0.5f}});
  EXPECT_EQ(mesh("door").fixedTime, 10.0f);
  call("setAnimationState", {"FETUS", {1.0f}});
  EXPECT_EQ(mesh("fetus").fixedTime, 20.0f);
  call("setAnimationState", {"phone", {0.5f}});
  EXPECT_EQ(mesh("phone").fixedTime, 0.0f);  // no tracks: time 0
  // The door turns about its hinge: held at the end of its track it stands elsewhere.
  const Matrix closed = mesh("door").getWorldMatrix(0);
  call("setAnimationState", {"door", {1.0f}});
  const Matrix open = mesh("door").getWorldMatrix(0);
  EXPECT_NE(closed.m[0], open.m[0]);
}

TEST_F(SceneFetusTest, MorphHoseBlendsTheHoseBetweenItsTwoKeyShapes) {
  build();
  call("morphHose", {0.25f});
  const Mesh& hose = mesh("Hose");
  const Mesh& a = mesh("hose01");
  const Mesh& b = mesh("hose02");
  ASSERT_EQ(hose.vertexCount, 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const Vector expected = a.vertices[i].position * 0.75f + b.vertices[i].position * 0.25f;
    EXPECT_NEAR(hose.positions[3 * i], expected.x, 1e-4f);
    EXPECT_NEAR(hose.positions[3 * i + 1], expected.y, 1e-4f);  // 2.5 above hose01
    EXPECT_NEAR(hose.positions[3 * i + 2], expected.z, 1e-4f);
  }
  EXPECT_NEAR(hose.positions[1] - a.vertices[0].position.y, 2.5f, 1e-4f);
}

// The names the catalog gives for the whole-show check are the ones the scene looks up: all but
// "Hose" at construction, "Hose" when the hose is blended.
TEST_F(SceneFetusTest, EveryObjectTheSceneLooksUpMustBeThere) {
  for (const char* name : kSceneFetusTable.needs.objects) {
    if (std::string(name) == "Hose") continue;
    SCOPED_TRACE(name);
    writeLabScene("fetus", smallFetusScene(name));
    EXPECT_EXIT(SceneFetus(), ::testing::ExitedWithCode(255),
                std::string(name) + " not found in SceneFetus");
  }
  build(smallFetusScene("Hose"));
  EXPECT_EXIT(call("morphHose", {0.5f}), ::testing::ExitedWithCode(255),
              "Hose not found in SceneFetus");
  build();
  EXPECT_EXIT(call("setAnimationState", {"nowhere", {0.5f}}), ::testing::ExitedWithCode(255),
              "nowhere not found in SceneFetus");
  EXPECT_EXIT(call("animate", {5}), ::testing::ExitedWithCode(255),
              "Scene SceneFetus: viewer\\[5\\] not defined!");
}

// Objects the code writes as lights or as meshes must be of that kind.
TEST_F(SceneFetusTest, ObjectsOfTheWrongKindEndTheProgram) {
  AseScene meshForLight = smallFetusScene("AlarmLight");
  meshForLight.meshes.push_back(aseBox("AlarmLight", 1, 1, 1));
  writeLabScene("fetus", meshForLight);
  EXPECT_EXIT(SceneFetus(), ::testing::ExitedWithCode(255),
              "AlarmLight in SceneFetus is not a light");
  AseScene lightForMesh = smallFetusScene("bottle");
  AseLight& bottle = lightForMesh.lights.emplace_back();
  bottle.name = "bottle";
  writeLabScene("fetus", lightForMesh);
  EXPECT_EXIT(SceneFetus(), ::testing::ExitedWithCode(255), "bottle in SceneFetus is not a mesh");
}
