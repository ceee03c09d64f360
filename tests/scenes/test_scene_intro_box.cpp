/*
 * Builds a small intro box scene as an ASE text file, lets SceneIntroBox load it, and checks what
 * the constructor and the scene's named functions do to lights, meshes, smoke and pixels. The path
 * runs from introScene through writeScene to data/intro_box.ase, then into the constructor, and
 * after that through call(), which reaches scene functions by name as the demo script would pass
 * them: a time and a float array. Expected numbers lean on the order in which introScene appends
 * its lights, since the scene treats them by index. Cases that must end the program run in gtest's
 * forked or re-executed child, so the parent's state survives them.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "assets/demo_clock.h"
#include "assets/pak.h"
#include "base/progress.h"
#include "base/random.h"
#include "base/report.h"
#include "render/particle_system.h"
#include "scene/light.h"
#include "scene/mesh.h"
#include "scene/viewer.h"
#include "scenefile/scene_loader.h"
#include "scenes/scene_intro_box.h"
#include "tests/scenes/scene_params.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/scene_files.h"  // the ASE writer
#include "texture/texture.h"

namespace {

// Both sides of the square GL surface; the pixel checks read its centre, (32, 32).
constexpr int kSize = 64;

using Params = SceneParams;

// Starts switched off, so a light is on only where introScene says so afterwards.
AseLight omni(const std::string& name, AseVec3 at) {
  AseLight light;
  light.name = name;
  light.position = at;
  light.on = false;
  return light;
}

// One face's worth of plane (two triangles) across the file's x and z, facing -y (the camera),
// size w x h.
AseMesh plane(const std::string& name, float w, float h, AseVec3 centre) {
  // Corners run (-,-), (+,-), (+,+), (-,+) in x and z. A 20 x 10 plane centred at z 40 spans x -10
  // to 10 and z 35 to 45.
  AseMesh m;
  m.name = name;
  m.position = centre;
  for (int i = 0; i < 4; ++i)
    m.vertices.push_back({centre.x + (i == 1 || i == 2 ? 0.5f : -0.5f) * w, centre.y,
                          centre.z + (i >= 2 ? 0.5f : -0.5f) * h});
  // Both triangles keep the same winding, which is what makes the whole plane face -y; reversing
  // one would turn half of it away.
  m.faces = {{0, 1, 2}, {0, 2, 3}};
  m.material = 0;
  return m;
}

// Looked up at construction; the logo layers when setZunFog runs.
const char* const kObjectsLookedUp[] = {"Omni01", "BlueParticle", "GreenParticle", "WhiteParticle",
                                        "top",    "lock",         "dummy01"};
const char* const kLayers[] = {"ZunLayer01", "ZunLayer02", "ZunLayer03", "ZunLayer04"};

// What the scene needs, small: a lid with a 30-frame rotation track, a lock, the emitter
// carrier, four logo planes in front of the camera, and the lights in the order
// BlueParticle, Omni01, GreenParticle, WhiteParticle, `smoke` lights omni02 on, then one more.
// `without` leaves one object out.
AseScene introScene(int smoke = 48, const std::string& without = "", bool camera = true) {
  AseScene s;
  // This is the only material, so the index 0 that plane() stores refers to it. Plain white makes
  // a drawn layer's pixel value follow directly from its opacity.
  AseMaterial& white = s.materials.emplace_back();
  white.ambient = {1, 1, 1};
  white.diffuse = {1, 1, 1};
  // Filters by exact name, so passing `without` drops the mesh while the order of the others stays
  // the same.
  auto add = [&](AseMesh m) {
    if (m.name != without) s.meshes.push_back(std::move(m));
  };
  AseMesh lid = aseBox("top", 10, 10, 2, {0, 50, 20});
  lid.tracks.push_back(
      {AseTrackType::rotation, false, {{0, {1, 0, 0}, 0.0f}, {30, {1, 0, 0}, 1.0f}}});
  add(lid);
  AseMesh lock = aseBox("lock", 2, 1, 3, {1, 44, 18});
  // Moves the pivot one unit in z from the point given to aseBox. The mirror test measures vertex
  // offsets from this position, so an off-centre pivot tells mirroring about it apart from
  // mirroring about the middle.
  lock.position = {1, 44, 19};
  add(lock);
  AseMesh carrier;
  carrier.name = "dummy01";
  // A helper has no geometry here, yet it is counted as a mesh: it is one of the 8 in the logged
  // total and adds nothing to the vertices and faces.
  carrier.helper = true;
  carrier.position = {0, 50, 10};
  add(carrier);
  for (int k = 1; k <= 4; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "ZunLayer%02d", k);
    AseMesh layer = plane(name, 20, 10, {0, 0, 40});
    // At frame 0 the layer sits at z 40, exactly the camera's target, so the centre pixel looks
    // straight at it. The 150 frames come out as 5 s once loaded.
    layer.tracks.push_back({AseTrackType::position, false, {{0, {0, 0, 40}}, {150, {0, 0, 60}}}});
    add(layer);
  }
  add(aseBox("Crate", 4, 4, 4, {30, 50, 0}));
  for (const char* name : {"BlueParticle", "Omni01", "GreenParticle", "WhiteParticle"})
    if (name != without) s.lights.push_back(omni(name, {0, 50, -60}));
  // Index 1 is Omni01 in the full list. With Omni01 left out, GreenParticle would move into that
  // place, so nothing is switched on.
  if (without != "Omni01") s.lights[1].on = true;
  for (int i = 0; i < smoke; ++i) {
    char name[16];
    // Names run from i = 0, omni02, to i = 47, omni49, with the default count. In the full scene
    // these take indices 4 to 51.
    std::snprintf(name, sizeof name, "omni%02d", i + 2);
    if (name != without) s.lights.push_back(omni(name, {static_cast<float>(i), 50, 5}));
  }
  // Sits right behind the smoke run, at index 52 in the full scene, so the tests can see whether a
  // loop over the smoke lights goes one too far.
  s.lights.push_back(omni("Glow", {0, 300, 0}));
  if (camera) {
    AseCamera& c = s.cameras.emplace_back();
    c.position = {0, -100, 40};
    c.target = {0, 0, 40};
    c.tracks.push_back({AseTrackType::position, false, {{0, {0, -100, 40}}, {30, {0, -90, 40}}}});
  }
  return s;
}

// The text alone: a twin left by an earlier load would carry the same stamp and be read instead.
void writeScene(const AseScene& scene) {
  std::filesystem::remove("data/intro_box.kv3");
  writeFile("data/intro_box.ase", aseText(scene));
}

void writeBmp(const char* name, Rgb colour) {
  writeFile(std::string("data/") + name + ".bmp", bmp24(TestImage(8, 8, colour)));
}

class SceneIntroBoxTest : public GlTest {
 protected:
  SceneIntroBoxTest() : GlTest(kSize, kSize) {}
  // The shared state of the loader, lights, particles, random numbers and clock is global, so it
  // is reset before each test; otherwise one test's lights or random sequence would leak into the
  // next. The flare images have to exist before a scene is built, because its lights name them as
  // textures.
  void SetUp() override {
    GlTest::SetUp();
    progressReset();
    textureManagerReset();
    sceneFileReset();
    lightReset();
    particleSystemReset();
    demoRandReset();
    clockReset();
    for (const char* flare :
         {"flare_smoke1", "flare_smoke2", "flare_smoke3", "flare_smoke4", "flare_normal"})
      writeBmp(flare, {0, 0, 0});
    pakInit("zun.pak");
  }
  // The scene goes first, while the pak and the base fixture it was built under are still up, and
  // the base teardown comes last.
  void TearDown() override {
    scene.reset();
    pakExit();
    GlTest::TearDown();
  }

  // The file must be on disk before the constructor runs, since the constructor does the loading.
  // Calling this again replaces the previous scene.
  void build(const AseScene& file = introScene()) {
    writeScene(file);
    scene = std::make_unique<SceneIntroBox>();
  }

  // Params is taken by value, so the scene function gets a pointer into a private copy. A failed
  // ASSERT leaves only this helper, not the calling test.
  void call(const char* function, Params params, float t = 0.0f) {
    SceneFunction f = scene->findFunction(function);
    ASSERT_NE(f, nullptr) << function;
    f(scene.get(), t, params.data());
  }

  // No range check: the index must lie inside the scene's light list, 0 to 52 for the default
  // scene.
  Light& light(int i) { return *(*scene->lights)[static_cast<std::size_t>(i)]; }
  // The cast is unchecked, so the name must belong to a mesh that is in the file.
  Mesh& mesh(const char* name) { return *static_cast<Mesh*>(scene->findObject(name)); }
  ParticleSystem& smoke() { return *scene->particleSystems->front(); }

  // One frame of the demo clock: clockFrameTime() is 0.01 s.
  static void advanceOneFrame() {
    // Tests that expect movement call this first and then read dt from clockFrameTime(), so their
    // expected values use the same step as the scene.
    clockStart();
    clockUpdate();
  }

  // Empty until build() or a test fills it; the helpers above dereference it without checking.
  std::unique_ptr<SceneIntroBox> scene;
};

}  // namespace

TEST_F(SceneIntroBoxTest, ConstructionRegistersLoadsAndLogsItsCounts) {
  // Has to come before build(), because the counts are written to the log during construction.
  setShowStats(true);
  build();
  EXPECT_STREQ(scene->name, "SceneIntroBox");
  const char* expected[] = {"animate",   "setAnimationState", "setParticleCount",
                            "setZunFog", "reverseSmoke",      "showZun"};
  ASSERT_EQ(scene->fCount, 6);
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(scene->functionNames[i], expected[i]);
  EXPECT_EQ(progressStep(), 1);
  EXPECT_STREQ(progressText(), "Loading SceneIntroBox");
  EXPECT_EQ(scene->reversed, 0);
  // 8 meshes (the helper counts), 53 lights; a box has 14 vertices (one per texture vertex) and
  // 12 faces, a plane 4 and 2.
  const std::string log = readFile("Demo.log");
  // Three boxes give 42 vertices and 36 faces, four planes 16 and 8: 58 and 44 together. The
  // lights are 4 named ones, 48 for smoke and Glow.
  EXPECT_NE(log.find("Scene IntroBox: 8 meshes 53 lights 58 verts 44 faces\n"), std::string::npos)
      << log;
}

TEST_F(SceneIntroBoxTest, LightsAreSetUpByIndexAndTheSmokeLightsAreTheRunFromOmni02ToOmni49) {
  build();
  ASSERT_EQ(scene->lights->size(), 53u);
  EXPECT_EQ(scene->firstSmokeLight, 4);
  EXPECT_EQ(scene->lastSmokeLight, 51);
  // Omni01 (index 1) keeps its GL light and loses its flare: the scene's only active light.
  EXPECT_EQ(light(1).flareSize, 0.0f);
  EXPECT_EQ(light(1).active, 1);
  ASSERT_TRUE(scene->activeLights);
  EXPECT_EQ(*scene->activeLights, (std::vector<std::int32_t>{1}));
  // Every other light: a green glow where the index is a multiple of 3, else a darkening flare.
  for (int i : {0, 2, 3, 52}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(light(i).active, 0);
    EXPECT_EQ(light(i).flareSize, 25.0f);
    // Indices 0 and 3 glow; 2 and 52 leave a remainder (52 = 3 * 17 + 1) and darken.
    const bool glows = i % 3 == 0;
    EXPECT_EQ(light(i).flareStrength, glows ? 0.2f : -1.0f);
    EXPECT_EQ(light(i).color[0], glows ? 0.0f : 1.0f);
    EXPECT_EQ(light(i).color[2], glows ? 0.4f : 1.0f);
  }
  EXPECT_STREQ(light(52).flareTexture, "data\\flare_normal");
  EXPECT_STREQ(light(0).flareTexture, "data\\flare_smoke1");  // BlueParticle
  EXPECT_STREQ(light(2).flareTexture, "data\\flare_smoke2");  // GreenParticle
  EXPECT_STREQ(light(3).flareTexture, "data\\flare_smoke3");  // WhiteParticle
  // Smoke lights start at strength 0 and cycle through four textures by list index: 4 gives
  // flare_smoke1, 5 gives flare_smoke2, 51 gives flare_smoke4.
  for (int i = 4; i <= 51; ++i) {
    EXPECT_EQ(light(i).flareStrength, 0.0f);
    EXPECT_EQ(light(i).flareSize, 15.0f);
    EXPECT_EQ(light(i).color[1], 1.0f);
    EXPECT_EQ(light(i).color[2], 0.4f);
    EXPECT_EQ(std::string(light(i).flareTexture), "data\\flare_smoke" + std::to_string(i % 4 + 1));
  }
}

TEST_F(SceneIntroBoxTest, MeshesStandAtTheirTracksStartAndTheLogoLayersAreAdditiveUnlitAndHidden) {
  build();
  for (const auto& m : *scene->meshes) {
    SCOPED_TRACE(m->name);
    EXPECT_EQ(m->fixedTime, 0.0f);
    const bool layer = std::string(m->name).starts_with("ZunLayer");
    if (m->tracks) {
      for (const auto& track : *m->tracks) {
        if (!track) continue;
        // The lid's track has 30 frames in the file and a layer's 150, yet the lid's must last
        // longer. The durations therefore cannot simply follow the frame counts.
        EXPECT_EQ(track->duration, layer ? 5.0f : 15.0f);
      }
    }
    EXPECT_EQ(m->renderPass, layer ? 1 : 0);
    if (!layer) continue;
    EXPECT_EQ(m->opacity, 0.0f);
    EXPECT_EQ(m->twoSided, 1);
    EXPECT_EQ(m->lit, 0);
  }
  Viewer& viewer = *(*scene->viewers)[0];
  ASSERT_TRUE(viewer.positionTrack);
  EXPECT_EQ(viewer.positionTrack->duration, 15.0f);
  EXPECT_EQ(viewer.positionTrack->loop, 0);
}

TEST_F(SceneIntroBoxTest, TheLockIsMirroredIntoPlaceAndTheLidAndLockNodesTurn) {
  writeScene(introScene());
  // The same file is loaded twice, once into a bare Scene and once by the constructor, so any
  // difference is the constructor's work. `before` and `lidBefore` point into `plain`, which must
  // outlive the comparisons.
  const std::unique_ptr<Scene> plain = std::make_unique<Scene>();
  load3DScene("data\\intro_box", plain.get());
  const Mesh& before = *static_cast<Mesh*>(plain->findObject("lock"));
  const Mesh& lidBefore = *static_cast<Mesh*>(plain->findObject("top"));
  sceneFileReset();
  scene = std::make_unique<SceneIntroBox>();
  const Mesh& lock = mesh("lock");
  const Vector p = lock.position;
  ASSERT_EQ(lock.vertices.size(), before.vertices.size());
  for (std::size_t i = 0; i < lock.vertices.size(); ++i) {
    const Vector v = before.vertices[i].position, w = lock.vertices[i].position;
    EXPECT_EQ(w.x, v.x);
    // Offsets from the pivot swap y and z and change sign: (2, -1) becomes (1, -2), while x is
    // kept.
    EXPECT_FLOAT_EQ(w.y, p.y - (v.z - p.z));
    EXPECT_FLOAT_EQ(w.z, p.z - (v.y - p.y));
  }
  for (std::size_t i = 0; i < lock.faces.size(); ++i) {
    // That mapping is a reflection and reverses the winding, so swapping the first two indices
    // makes the faces point outwards again.
    EXPECT_EQ(lock.faces[i].vertexIndices[0], before.faces[i].vertexIndices[1]);
    EXPECT_EQ(lock.faces[i].vertexIndices[1], before.faces[i].vertexIndices[0]);
    EXPECT_EQ(lock.faces[i].vertexIndices[2], before.faces[i].vertexIndices[2]);
  }
  // Nodes: the lid's times a turn of 0.053 about x, the lock's third row negated, then turned
  // back by as much.
  Matrix lid = lidBefore.nodeMatrix;
  lid.mulAssign(rotationMatrix(Vector(1, 0, 0), 0.053f));
  Matrix mirrored = before.nodeMatrix;
  // Elements 8 to 10 are the row's three axis components; element 11 is left as it was.
  for (int e : {8, 9, 10}) mirrored.m[e] = -mirrored.m[e];
  mirrored.mulAssign(rotationMatrix(Vector(1, 0, 0), -0.053f));
  for (int e = 0; e < 16; ++e) {
    EXPECT_FLOAT_EQ(mesh("top").nodeMatrix.m[e], lid.m[e]) << e;
    EXPECT_FLOAT_EQ(lock.nodeMatrix.m[e], mirrored.m[e]) << e;
  }
}

TEST_F(SceneIntroBoxTest, TheSmokeRisesFromTheCarrierOnceItsCountIsSet) {
  build();
  ASSERT_TRUE(scene->particleSystems);
  ParticleSystem& system = smoke();
  ASSERT_EQ(system.shapeCount, 3);
  EXPECT_EQ(system.shapes[0], scene->findObject("BlueParticle"));
  EXPECT_EQ(system.shapes[1], scene->findObject("GreenParticle"));
  EXPECT_EQ(system.shapes[2], scene->findObject("WhiteParticle"));
  EXPECT_EQ(system.parent, scene->findObject("dummy01"));
  EXPECT_EQ(system.rate, 0.0f);
  EXPECT_EQ(system.maxCount, 0);
  EXPECT_EQ(system.velocitySpread, 20.0f);
  EXPECT_EQ(system.positionSpread, 30.0f);
  EXPECT_EQ(system.baseVelocity, Vector(0, 40, 0));
  EXPECT_EQ(system.gravity, Vector(0, 30, 0));
  EXPECT_EQ(system.life, 3.0f);
  EXPECT_EQ(system.peakAlpha, 1.3f);

  // The count is truncated to 40 before the rate is worked out: 40 / 3 s of life is 13.333,
  // whereas 40.9 / 3 would be 13.633.
  call("setParticleCount", {40.9f});
  EXPECT_EQ(system.maxCount, 40);
  EXPECT_NEAR(system.rate, 13.333f, 1e-3f);
}

TEST_F(SceneIntroBoxTest, ShowZunLightsTheSmokeFlaresInListOrder) {
  build();
  call("showZun", {0.5f});
  // Strength is the argument less 0.7 * k / 48, held between 0 and 0.3, with k the place in the
  // smoke run. At k = 0 the 0.5 is cut to 0.3; k = 34 leaves about 0.004, and k = 35 falls below
  // zero and stays at 0.
  EXPECT_FLOAT_EQ(light(4).flareStrength, 0.3f);
  EXPECT_FLOAT_EQ(light(4 + 24).flareStrength, 0.5f - 0.7f * 24 / 48);  // 0.15
  EXPECT_GT(light(4 + 34).flareStrength, 0.0f);
  for (int i = 4 + 35; i <= 51; ++i) EXPECT_EQ(light(i).flareStrength, 0.0f) << i;
  EXPECT_EQ(light(52).flareStrength, -1.0f);  // not a smoke light
  call("showZun", {2.0f});
  // Even the last light, k = 47, has 2 - 0.685 left, well above the cap, so the whole run is at
  // full strength.
  for (int i = 4; i <= 51; ++i) EXPECT_FLOAT_EQ(light(i).flareStrength, 0.3f);
}

TEST_F(SceneIntroBoxTest, ReverseSmokeTurnsThePuffsOnceAndSinksTheSmokeFlaresEveryCall) {
  build();
  call("setParticleCount", {40});
  ParticleSystem& system = smoke();
  // Half a second at 13.333 puffs a second is 6.67, and only whole puffs are born.
  system.updateParticles(1.0f, 0.5f);  // a debt of 6.7: six puffs
  ASSERT_EQ(system.liveCount, 6);
  std::vector<Vector> velocities;
  for (const Particle& p : system.particles) velocities.push_back(p.velocity);
  advanceOneFrame();
  const float dt = static_cast<float>(clockFrameTime());
  const float y = light(5).position.y;

  call("reverseSmoke", {}, 2.0f);
  EXPECT_EQ(scene->reversed, 1);
  EXPECT_EQ(system.maxCount, 0);
  EXPECT_EQ(system.rate, 0.0f);
  EXPECT_EQ(system.gravity, Vector(0, -30, 0));
  for (std::size_t i = 0; i < system.particles.size(); ++i) {
    // The time of the call, 2, plus 10000: the puffs are kept alive far beyond their normal 3 s so
    // they can travel back.
    EXPECT_EQ(system.particles[i].deathTime, 10002.0f);
    EXPECT_EQ(system.particles[i].velocity, -velocities[i]);
  }
  EXPECT_FLOAT_EQ(light(5).flareStrength, -dt / 6.0f);
  // The sinking speed grows with the time passed in and varies by light index. For light 5 the
  // factor is about 4.12, so at t = 2 and dt = 0.01 it drops about 0.082.
  EXPECT_NEAR(light(5).position.y, y - (3.0f * std::sin(5.0f) + 7.0f) * 2.0f * dt, 1e-4f);

  // Again: the puffs are left alone, the flares sink further and dim.
  system.particles[0].velocity = Vector(1, 2, 3);
  call("reverseSmoke", {}, 3.0f);
  EXPECT_EQ(system.particles[0].velocity, Vector(1, 2, 3));
  EXPECT_EQ(system.particles[0].deathTime, 10002.0f);
  EXPECT_EQ(system.gravity, Vector(0, -30, 0));
  EXPECT_FLOAT_EQ(light(5).flareStrength, -2.0f * dt / 6.0f);
  // The two drops add up, t = 2 and then t = 3, which gives the factor 5.
  EXPECT_NEAR(light(5).position.y, y - (3.0f * std::sin(5.0f) + 7.0f) * 5.0f * dt, 1e-4f);
  EXPECT_EQ(light(52).flareStrength, -1.0f);
}

TEST_F(SceneIntroBoxTest, SetAnimationStateHoldsAnObjectAtAFractionOfItsLastTrack) {
  build();
  call("setAnimationState", Params("top", {0.5f}));
  EXPECT_EQ(mesh("top").fixedTime, 7.5f);                   // of a 15 s rotation track
  call("setAnimationState", Params("ZUNLAYER02", {0.5f}));  // names without regard to case
  EXPECT_EQ(mesh("ZunLayer02").fixedTime, 2.5f);
  call("setAnimationState", Params("Crate", {0.5f}));  // no track: held at 0
  EXPECT_EQ(mesh("Crate").fixedTime, 0.0f);
  // The lid's mesh is named "top", so "lid" matches nothing. The exit happens in the child
  // process, and the message is matched as a regular expression.
  EXPECT_EXIT(call("setAnimationState", Params("lid", {0.5f})), ::testing::ExitedWithCode(255),
              "lid not found in SceneIntroBox");
}

TEST_F(SceneIntroBoxTest, SetZunFogSetsTheLayersOpacitiesAndTimes) {
  build();
  // The first four values are opacities and the last four are times, both in layer order. The odd
  // 4.5 shows that times are not rounded to whole numbers.
  call("setZunFog", {0.1f, 0.2f, 0.3f, 0.4f, 1, 2, 3, 4.5f});
  const char* names[] = {"ZunLayer01", "ZunLayer02", "ZunLayer03", "ZunLayer04"};
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(mesh(names[k]).opacity, 0.1f * static_cast<float>(k + 1));
    EXPECT_EQ(mesh(names[k]).fixedTime, k == 3 ? 4.5f : static_cast<float>(k + 1));
  }
}

// The smoke lights wander in small circles and pulse; the logo layer shows only once
// setZunFog gives it an opacity, added onto the picture unlit.
TEST_F(SceneIntroBoxTest, AnimateMovesTheSmokeLightsAndDrawsThroughViewerZero) {
  build();
  for (auto& m : *scene->meshes) m->buildArrays();
  advanceOneFrame();
  const float dt = static_cast<float>(clockFrameTime());
  const Vector before = light(10).position;
  call("animate", {}, 1.0f);
  // The sine takes the light's index in the full list, 10, not its place in the smoke run, 6. Here
  // a is about 1.93, so the light moves by about +0.0094 in x and -0.0035 in y, and its flare size
  // is about 12.95.
  const float a = 3.141f * std::sin(10.0f) + 3.64f;
  EXPECT_FLOAT_EQ(light(10).flareSize, 5.0f * std::sin(5.0f * std::sin(10.0f)) + 15.0f);
  EXPECT_NEAR(light(10).position.x, before.x + std::sin(a) * dt, 1e-5f);
  EXPECT_NEAR(light(10).position.y, before.y + std::cos(a) * dt, 1e-5f);
  const Pixel hidden = readPixel(kSize / 2, kSize / 2);
  EXPECT_LT(hidden.r + hidden.g + hidden.b, 30);

  // Layers add to what is already there, so the picture must be black again for the next reading
  // to show the layer alone: 0.5 of white is about 128.
  clearScreen(0, 0, 0, 1);
  call("setZunFog", {0.5f, 0, 0, 0, 0, 0, 0, 0});
  call("animate", {}, 1.0f);
  const Pixel shown = readPixel(kSize / 2, kSize / 2);
  EXPECT_NEAR(shown.r, 128, 4);
  EXPECT_NEAR(shown.g, 128, 4);
}

TEST_F(SceneIntroBoxTest, EveryObjectTheSceneLooksUpMustBeThere) {
  for (const char* name : kObjectsLookedUp) {
    SCOPED_TRACE(name);
    writeScene(introScene(48, name));
    EXPECT_EXIT(SceneIntroBox(), ::testing::ExitedWithCode(255),
                std::string(name) + " not found in SceneIntroBox");
  }
  for (const char* name : kLayers) {
    SCOPED_TRACE(name);
    // Construction succeeds without a layer, since the layers are looked up only when setZunFog
    // runs; that is why build() stands outside the exit check.
    build(introScene(48, name));
    EXPECT_EXIT(call("setZunFog", {1, 1, 1, 1, 0, 0, 0, 0}), ::testing::ExitedWithCode(255),
                std::string(name) + " not found in SceneIntroBox");
  }
  // The ends of the smoke run are looked up too: without them there are no smoke lights.
  for (const char* name : {"omni02", "omni49"}) {
    writeScene(introScene(48, name));
    EXPECT_EXIT(SceneIntroBox(), ::testing::ExitedWithCode(255),
                std::string(name) + " not found in SceneIntroBox");
  }
}

// An object found under a name of the other kind would be written as what it is not.
TEST_F(SceneIntroBoxTest, ObjectsOfTheWrongKindEndTheProgram) {
  // The real mesh is left out so that the name finds only the light put in its place.
  AseScene lightForLid = introScene(48, "top");
  lightForLid.lights.push_back(omni("top", {0, 0, 0}));
  writeScene(lightForLid);
  EXPECT_EXIT(SceneIntroBox(), ::testing::ExitedWithCode(255),
              "top in SceneIntroBox is not a mesh");
  AseScene meshForShape = introScene(48, "GreenParticle");
  meshForShape.meshes.push_back(aseBox("GreenParticle", 1, 1, 1));
  writeScene(meshForShape);
  EXPECT_EXIT(SceneIntroBox(), ::testing::ExitedWithCode(255),
              "GreenParticle in SceneIntroBox is not a light");
}

TEST_F(SceneIntroBoxTest, WithoutItsFileOrACameraTheSceneEnds) {
  // No file is written beforehand. The dots in the pattern match any character, so either path
  // separator passes.
  EXPECT_EXIT(SceneIntroBox(), ::testing::ExitedWithCode(255), "File data.intro_box.ase not found");
  // A missing camera does not stop construction; the program ends only when animate asks for
  // viewer 0.
  build(introScene(48, "", false));
  EXPECT_EXIT(call("animate", {}), ::testing::ExitedWithCode(255),
              "Scene SceneIntroBox: viewer\\[0\\] not defined!");
}
