// The five layer scenes on small scene files written by each test, in a real GL context.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/pak.h"
#include "base/progress.h"
#include "base/random.h"
#include "base/report.h"
#include "render/particle_system.h"
#include "scene/light.h"
#include "scene/mesh.h"
#include "scene/viewer.h"
#include "scenefile/scene_loader.h"
#include "scenes/scene_layers.h"
#include "tests/render/render_test_support.h"
#include "tests/scenes/scene_params.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/scene_files.h"  // the ASE writer
#include "texture/texture.h"

namespace {

// Width and height of the picture. Pixel checks count from the middle (kSize / 2 = 32) or back
// from the right edge, so kSize - 18 with a count of 18 covers columns 46 to 63.
constexpr int kSize = 64;
using render_test::TestClock;

// ---- small scene files --------------------------------------------------------------------------

// A point as the player sees it (y up) in the file's coordinates (z up).
AseVec3 fromPlayer(float x, float y, float z) { return {x, -z, y}; }

AseCamera camera(AseVec3 position, AseVec3 target) {
  AseCamera c;
  c.position = position;
  c.target = target;
  c.fov = 1.0f;
  c.farPlane = 5000;
  return c;
}

AseTrack positionTrack(AseVec3 from, AseVec3 to) {
  return {AseTrackType::position, false, {{0, from}, {30, to}}};
}

// Both sides are drawn, which the room and the cone need because the camera looks at them from
// inside.
AseMaterial material(AseVec3 colour, const char* bitmap = "", bool spherical = false) {
  AseMaterial m;
  m.ambient = m.diffuse = colour;
  m.twoSided = true;
  m.bitmap = bitmap;
  m.spherical = spherical;
  return m;
}

// The particle cloud: the light it copies, and the camera the scene places at (0, 0, 30).
AseScene particlesFile(const char* lightName = "Omni01") {
  AseScene s;
  AseLight& light = s.lights.emplace_back();
  // The name is a parameter so that one test can write a light the scene does not find.
  light.name = lightName;
  s.cameras.push_back(camera(fromPlayer(0, 0, 30), {}));
  return s;
}

// A sphere of radius 300 around the origin, seen from inside, orange and unlit: with the wide
// lens it fills the picture wherever the camera's path takes it. A small box after it.
AseScene wideFile() {
  AseScene s;
  s.materials.push_back(material({0.5f, 0.25f, 0.0f}));
  AseMesh room = aseSphere("Room", 300, 8, 12);
  // Without texture vertices the sphere loads with one vertex per position, the 86 that the
  // statistics test counts, where the box gets one per texture vertex.
  room.textureVertices.clear();
  room.textureFaces.clear();
  room.material = 0;
  s.meshes.push_back(room);
  // The order matters: the room must be mesh 0 and the box mesh 1, because the Wide test expects
  // different render passes for the two. At x = 500 the box lies outside the room's radius of 300.
  s.meshes.push_back(aseBox("Box", 2, 2, 2, {500, 0, 0}));
  AseCamera c = camera({}, {0, 100, 0});
  // Written so that the scene has a target track to drop; the Wide test expects a null targetTrack
  // after construction.
  c.targetTracks.push_back(positionTrack({0, 100, 0}, {0, 100, 50}));
  s.cameras.push_back(c);
  return s;
}

// Two turning boxes and a light with a track of its own.
AseScene rotCubesFile(int lights = 1) {
  AseScene s;
  // Matches the last rotation key at frame 40. The scene stretches this track to 5 seconds,
  // whatever its length in the file.
  s.lastFrame = 40;
  for (int i = 0; i < 2; ++i) {
    AseMesh box = aseBox("Cube" + std::to_string(i), 10, 10, 10, {i * 20.0f, 0, 0});
    box.tracks.push_back(
        {AseTrackType::rotation, false, {{0, {0, 0, 1}, 0.0f}, {40, {0, 0, 1}, 1.5f}}});
    s.meshes.push_back(box);
  }
  // Tests pass 1 for the usual scene, 9 to exceed the limit of 8 and 0 to leave the scene without
  // a light.
  for (int i = 0; i < lights; ++i) {
    AseLight& light = s.lights.emplace_back();
    light.name = "Omni" + std::to_string(i);
    light.tracks.push_back(positionTrack({0, 0, 50}, {10, 0, 50}));
  }
  s.cameras.push_back(camera({400, 0, 0}, {}));
  return s;
}

// The blob (a sphere-mapped sphere), a second mesh, the light the scene switches off, and a
// camera whose tracks the scene drops.
AseScene wobbelFile() {
  AseScene s;
  // The white stone picture stands in the file to be replaced: the test expects envmapspace on
  // both meshes after construction.
  s.materials.push_back(material({1, 1, 1}, "C:\\maps\\stone.bmp", true));
  // This sphere keeps its texture vertices. Of the 77 vertices in the statistics 14 are the box's,
  // which leaves 63 = (6 + 1) x (8 + 1); of the 92 faces 12 are the box's and 80 the blob's.
  AseMesh blob = aseSphere("Blob", 50, 6, 8);
  blob.material = 0;
  s.meshes.push_back(blob);
  AseMesh box = aseBox("Box", 10, 10, 10, {100, 0, 0});
  box.material = 0;
  s.meshes.push_back(box);
  s.lights.emplace_back().name = "Omni01";
  // In the file's axes, z up. The target (0, 0, 10) becomes (0, 10, 0) for the player, which is
  // the value the Wobbel test reads back once the tracks are gone.
  AseCamera c = camera({0, -400, 0}, {0, 0, 10});
  c.tracks.push_back(positionTrack({0, -400, 0}, {0, -300, 0}));
  c.targetTracks.push_back(positionTrack({0, 0, 10}, {0, 0, 20}));
  s.cameras.push_back(c);
  return s;
}

// A cone around the camera's line of sight (player -z), of 16 sides without texture vertices.
AseScene raysFile(bool withCamera = true) {
  AseScene s;
  // Dark grey and the stone picture differ from what the scene must set, white and ray_cone, so
  // the checks can't pass on values taken from the file.
  s.materials.push_back(material({0.2f, 0.2f, 0.2f}, "C:\\maps\\stone.bmp"));
  // 16 vertices around the wide end, 16 at the tip, two triangles a side.
  AseMesh cone;
  cone.name = "Cone";
  for (int ring = 0; ring < 2; ++ring)
    for (int k = 0; k < 16; ++k) {
      // Ring 0 is the open end, radius 150 at player z = 40, just behind a camera at z = 0; ring 1
      // puts 16 vertices on one point at z = -760. At z = 0 the cone is still 150 x 760 / 800 =
      // 142.5 wide, so a camera about 10 units off the axis stays inside.
      const float a = k * 6.2831853f / 16, radius = ring ? 0.0f : 150.0f;
      cone.vertices.push_back(
          fromPlayer(radius * std::cos(a), radius * std::sin(a), ring ? -760.0f : 40.0f));
    }
  for (int k = 0; k < 16; ++k) {
    // Closes the ring: side 15 joins vertex 15 to vertex 0.
    const int next = (k + 1) % 16;
    cone.faces.push_back({k, next, 16 + next});
    // All tip vertices share one point, so this triangle has no area. It still counts as a face,
    // which gives 16 x 2 = 32 in the statistics.
    cone.faces.push_back({k, 16 + next, 16 + k});
  }
  cone.material = 0;
  s.meshes.push_back(cone);
  if (withCamera) {
    AseCamera c = camera({}, fromPlayer(0, 0, -100));
    c.targetTracks.push_back(positionTrack(fromPlayer(0, 0, -100), fromPlayer(0, 5, -100)));
    s.cameras.push_back(c);
  }
  return s;
}

// Writes the scene as data/<base>.ase. Tests reuse a base name with different content, such as
// layer_wide with and without meshes, so a .kv3 of the same name from an earlier scene is removed
// first. Removing a file that does not exist is no error.
void writeLayerFile(const char* base, const AseScene& scene) {
  std::filesystem::remove(std::string("data/") + base + ".kv3");
  writeFile(std::string("data/") + base + ".ase", aseText(scene));
}

// One colour over the whole picture, so a pixel check does not depend on which texture coordinates
// were sampled.
void writeBmp(const char* name, Rgb colour) {
  writeFile(std::string("data/") + name + ".bmp", bmp24(TestImage(8, 8, colour)));
}

// Compares each component with an absolute tolerance of 0.001. A NaN component fails, since every
// comparison with NaN is false.
bool near(const Vector& v, float x, float y, float z) {
  return std::fabs(v.x - x) < 1e-3f && std::fabs(v.y - y) < 1e-3f && std::fabs(v.z - z) < 1e-3f;
}

std::string show(const Vector& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Holds one scene at a time. A test calls build, which writes the scene file and constructs the
// scene from it, then runs registered functions by name through call and checks the scene's fields
// or the pixels left in the picture.
class LayerSceneTest : public GlTest {
 protected:
  LayerSceneTest() : GlTest(kSize, kSize) {}
  // Puts the shared modules back to their starting state, because progress, textures, lights,
  // particles and random numbers outlive a single scene. The pictures must be on disk before a
  // test builds a scene.
  void SetUp() override {
    GlTest::SetUp();
    progressReset();
    textureManagerReset();
    sceneFileReset();
    lightReset();
    particleSystemReset();
    demoRandReset();
    // The colours tell the tests which picture was drawn: red for flare_particle, blue for
    // envmapspace, white for the shine and the rays.
    writeBmp("stone", {255, 255, 255});
    writeBmp("flare_shine", {255, 255, 255});
    writeBmp("flare_particle", {255, 0, 0});
    writeBmp("flare_normal", {0, 0, 0});
    writeBmp("envmapspace", {0, 0, 255});
    writeBmp("ray_cone", {255, 255, 255});
    pakInit("zun.pak");
  }
  // Undoes SetUp in reverse: the scene goes while the pak and the GL fixture are still up.
  void TearDown() override {
    scene.reset();
    pakExit();
    GlTest::TearDown();
  }

  template <class LayerScene>
  LayerScene& build(const char* base, const AseScene& file) {
    // The file must exist before the constructor runs, since the constructor takes no name and
    // loads its own fixed file. So base has to be the name that LayerScene expects.
    writeLayerFile(base, file);
    auto made = std::make_unique<LayerScene>();
    // Stays valid after release(), because only the ownership moves and not the object.
    LayerScene& s = *made;
    // Scenes are never destroyed through the base: the pointer deletes the type it was made as.
    scene = ScenePtr(made.release(), [](Scene* p) { delete static_cast<LayerScene*>(p); });
    scene->prepareStrips(0);  // as the start-up does after construction
    return s;
  }

  // Looks the function up by its registered name, as a caller with only a Scene would. The ASSERT
  // leaves this helper but not the calling test, which goes on after an unknown name. Params is
  // taken by value, so its data lives until the function returns.
  void call(const char* function, SceneParams params, float t = 0.0f) {
    SceneFunction f = scene->findFunction(function);
    ASSERT_NE(f, nullptr) << function;
    f(scene.get(), t, params.data());
  }

  // These three accessors need a built scene that has the object asked for; they check neither.
  Viewer& viewer() { return *(*scene->viewers)[0]; }
  Light& light(std::size_t i = 0) { return *(*scene->lights)[i]; }
  Mesh& mesh(std::size_t i = 0) { return *(*scene->meshes)[i]; }

  // How many pixels of a row are not black.
  static int litPixels(int y, int x, int count) {
    int lit = 0;
    // A pixel counts as lit when its three channels add up to more than 30 of 765, so faint
    // remains near black are ignored.
    for (const Pixel& p : readRow(y, x, count)) lit += p.r + p.g + p.b > 30;
    return lit;
  }

  using ScenePtr = std::unique_ptr<Scene, void (*)(Scene*)>;
  // A unique_ptr whose deleter is a function pointer can't be default-constructed, so the empty
  // pointer gets a deleter that does nothing. build replaces both.
  ScenePtr scene{nullptr, [](Scene*) {}};
};

}  // namespace

// ---- all five ---------------------------------------------------------------------------------

TEST_F(LayerSceneTest, EachRegistersItsFunctionsLoadsItsFileAndLogsItsCounts) {
  // Switched on before the first build, because each case looks for its counts in Demo.log.
  setShowStats(true);
  // build is a std::function because each case makes a different scene type, while the checks
  // below work through the common Scene pointer.
  const struct {
    std::function<void()> build;
    const char* name;
    std::vector<std::string> functions;
    const char* statistics;
  } cases[] = {
      {[&] { build<SceneLayerParticles>("layer_particles", particlesFile()); },
       "SceneLayerParticles",
       {"animate", "loadFlare"},
       "Scene LayerParticles: 0 meshes 1 lights 0 verts 0 faces\n"},
      // the sphere 86 vertices and 168 faces, the box 14 vertices (one per texture vertex) and 12
      {[&] { build<SceneLayerWide>("layer_wide", wideFile()); },
       "SceneLayerWide",
       {"animate"},
       "Scene LayerWide: 2 meshes 0 lights 100 verts 180 faces\n"},
      {[&] { build<SceneLayerRotCubes>("layer_rot_cubes", rotCubesFile()); },
       "SceneLayerRotCubes",
       {"animate"},
       "Scene LayerRotCubes: 2 meshes 1 lights 28 verts 24 faces\n"},
      {[&] { build<SceneLayerWobbel>("wobbel", wobbelFile()); },
       "SceneLayerWobbel",
       {"animate"},
       "Scene LayerWobbel: 2 meshes 1 lights 77 verts 92 faces\n"},
      {[&] { build<SceneLayerRays>("layer_rays", raysFile()); },
       "SceneLayerRays",
       {"animate"},
       "Scene LayerRays: 1 meshes 0 lights 32 verts 32 faces\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Progress runs on from case to case, so each scene is checked against the step before it.
    const int step = progressStep();
    c.build();
    EXPECT_STREQ(scene->name, c.name);
    EXPECT_EQ(progressStep(), step + 1);
    EXPECT_EQ(std::string(progressText()), std::string("Loading ") + c.name);
    // Stops here on a wrong count; the loop below would otherwise index past the end of
    // c.functions.
    ASSERT_EQ(scene->fCount, static_cast<int>(c.functions.size()));
    for (int i = 0; i < scene->fCount; ++i) EXPECT_EQ(scene->functionNames[i], c.functions[i]);
    EXPECT_EQ(scene->currentViewer, 0);
    EXPECT_NE(readFile("Demo.log").find(c.statistics), std::string::npos) << readFile("Demo.log");
    scene.reset();
  }
}

TEST_F(LayerSceneTest, TheRenderPassSelectorBlendsEveryMeshNormallyAdditivelyOrDarkening) {
  build<SceneLayerWide>("layer_wide", wideFile());
  // The selector is cut to a whole number and held to 0 to 2, so -3 gives 0, 1.5 gives 1 and 7
  // gives 2. The room (0.5, 0.25, 0) over grey 0.5 then replaces it (128, 64, 0), adds to it with
  // red capped at 255 (255, 191, 128), or darkens it by 1 - colour: 0.5 x 0.5 = 64, 0.5 x 0.75 =
  // 96, 0.5 x 1 = 128.
  const struct {
    float selector;
    std::uint8_t pass;
    int r, g, b;  // the orange room over grey
  } cases[] = {{-3, 0, 128, 64, 0},
               {0.99f, 0, 128, 64, 0},
               {1.5f, 1, 255, 191, 128},
               {2.0f, 2, 64, 96, 128},
               {7, 2, 64, 96, 128}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selector);
    // Passes 1 and 2 blend with what is already there, so each case starts from fresh grey.
    setUp2D(kSize, kSize, 0.5f, 0.5f, 0.5f);
    call("animate", {1, 0.3f, 0.2f, 0.1f, c.selector}, 1.0f);
    for (const auto& m : *scene->meshes) EXPECT_EQ(m->renderPass, c.pass) << m->name;
    render_test::expectPixel(kSize / 2, kSize / 2, c.r, c.g, c.b, 4);
  }
  EXPECT_EQ(selectedRenderPass(1.0f), 1);
}

TEST_F(LayerSceneTest, AFadeBelowAHundredthDrawsNothingWhileTheCameraAndTheWobbleMoveOn) {
  build<SceneLayerWobbel>("wobbel", wobbelFile());
  TestClock clock;
  clock.frameAt(100);
  setUp2D(kSize, kSize, 0.2f, 0.2f, 0.2f);
  // The parameters are the fade, the render pass selector, the speeds of the three phases, the
  // base and three more. At t = 2 the camera's angles are 0.66 x 2 = 1.32 and 0.45 x 2 = 0.9.
  call("animate", {0.005f, 1, 2, 0, 0, 0.5f, 1, 1, 1}, 2.0f);
  EXPECT_EQ(litPixels(kSize / 2, 0, kSize), kSize);  // the grey, untouched
  render_test::expectPixel(kSize / 2, kSize / 2, 51, 51, 51);
  EXPECT_TRUE(
      near(viewer().position, 400 * std::cos(1.32f), 100 * std::sin(0.9f), 400 * std::sin(1.32f)))
      << show(viewer().position);
  auto& wobbel = static_cast<SceneLayerWobbel&>(*scene);
  // The phase has moved by speed 2 times the frame time although nothing was drawn, so a fade-in
  // does not start from a frozen shape.
  EXPECT_NEAR(wobbel.phaseX, 2 * clockFrameTime(), 1e-6);
  // Exactly a hundredth already draws. So faint a picture changes the grey very little, hence a
  // check for any blue other than 51.
  call("animate", {0.01f, 1, 2, 0, 0, 0.5f, 1, 1, 1}, 2.0f);
  EXPECT_NE(readPixel(kSize / 2, kSize / 2).b, 51);  // drawn: the blue map over the grey
}

// ---- SceneLayerParticles ----------------------------------------------------------------------

TEST_F(LayerSceneTest, ParticlesCopyTheShineOfOmni01AndEmitNothingUntilAnimateGivesARate) {
  build<SceneLayerParticles>("layer_particles", particlesFile());
  EXPECT_EQ(light().intensity, 0.0f);
  EXPECT_EQ(light().flareStrength, 1.0f);
  EXPECT_EQ(light().flareSize, 5.0f);
  EXPECT_EQ(light().glow, 0);
  EXPECT_STREQ(light().flareTexture, "data\\flare_shine");
  EXPECT_TRUE(near(viewer().position, 0, 0, 30));
  ASSERT_TRUE(scene->particleSystems);
  ASSERT_EQ(scene->particleSystems->size(), 1u);
  const ParticleSystem& cloud = *scene->particleSystems->front();
  // Guards the access to shapes[0] below.
  ASSERT_EQ(cloud.shapeCount, 1);
  EXPECT_EQ(cloud.shapes[0], &light());  // found as "omni01"
  EXPECT_EQ(cloud.rate, 0.0f);
  EXPECT_EQ(cloud.maxCount, 0);
  EXPECT_EQ(cloud.velocitySpread, 0.0f);
  EXPECT_EQ(cloud.positionSpread, 0.0f);
  EXPECT_TRUE(near(cloud.baseVelocity, 0, 0, 0));
  EXPECT_EQ(cloud.life, 1.0f);
  EXPECT_TRUE(near(cloud.gravity, 0, 0, 0));
  EXPECT_EQ(cloud.peakAlpha, 2.0f);
}

TEST_F(LayerSceneTest, ParticlesAnimateSetsTheEmissionAndTheCloudStreamsOutOfTheLight) {
  build<SceneLayerParticles>("layer_particles", particlesFile());
  const ParticleSystem& cloud = *scene->particleSystems->front();
  TestClock clock;
  // The light alone: its own flare in the middle, nothing to the right of it.
  for (std::uint32_t ms = 40; ms <= 400; ms += 40) {
    clock.frameAt(ms);
    setUp2D(kSize, kSize);
    call("animate", {1, 0, 0, 20, 0, 0, 0}, ms / 1000.0f);
  }
  EXPECT_EQ(cloud.liveCount, 0);
  EXPECT_GT(litPixels(kSize / 2, kSize / 2 - 3, 6), 0);
  EXPECT_EQ(litPixels(kSize / 2, kSize - 18, 18), 0);
  // 12.7 a second, at most 12 at once, moving right at 20 units a second.
  for (std::uint32_t ms = 440; ms <= 1200; ms += 40) {
    clock.frameAt(ms);
    setUp2D(kSize, kSize);
    call("animate", {1, 12.7f, 1, 20, 0, 0, 0.5f}, ms / 1000.0f);
  }
  EXPECT_EQ(cloud.rate, 12.7f);
  EXPECT_EQ(cloud.maxCount, 12);
  EXPECT_EQ(cloud.velocitySpread, 1.0f);
  EXPECT_TRUE(near(cloud.baseVelocity, 20, 0, 0));
  EXPECT_EQ(cloud.positionSpread, 0.5f);
  // Bounds instead of an exact number of particles.
  EXPECT_GT(cloud.liveCount, 0);
  EXPECT_LE(cloud.liveCount, 12);
  EXPECT_GT(litPixels(kSize / 2, kSize - 18, 18), 0);
}

TEST_F(LayerSceneTest, LoadFlareNamesTheTextureOfTheLightAndOfEveryParticleCutToItsField) {
  build<SceneLayerParticles>("layer_particles", particlesFile());
  call("loadFlare", SceneParams("data\\flare_particle"));
  EXPECT_STREQ(light().flareTexture, "data\\flare_particle");
  setUp2D(kSize, kSize);
  // With a rate of 0 no particles are emitted, so the middle pixel shows the light's own flare.
  call("animate", {1, 0, 0, 0, 0, 0, 0});
  const Pixel middle = readPixel(kSize / 2, kSize / 2);
  EXPECT_GT(middle.r, 200);
  EXPECT_LT(middle.g, 30);  // red: the picture named, fetched when the flare was drawn
  const std::string longName = "data\\a_flare_name_longer_than_the_field";
  call("loadFlare", SceneParams(longName.c_str()));
  // The last place of the field is kept for the terminating zero, so kFlareTextureSize - 1
  // characters remain.
  EXPECT_EQ(std::string(light().flareTexture), longName.substr(0, kFlareTextureSize - 1));
}

TEST_F(LayerSceneTest, ParticlesWithoutOmni01EndTheProgram) {
  writeLayerFile("layer_particles", particlesFile("Sun01"));
  // EXPECT_EXIT runs the constructor in a child process, so the exit does not end the test run.
  // The file is written beforehand because the child must find it.
  EXPECT_EXIT(SceneLayerParticles(), ::testing::ExitedWithCode(255),
              "omni01 not found in SceneLayerParticles");
}

// ---- SceneLayerWide ---------------------------------------------------------------------------

TEST_F(LayerSceneTest, WideLooksThroughTheWideLensFromAPathOfItsThreeFrequencies) {
  build<SceneLayerWide>("layer_wide", wideFile());
  EXPECT_EQ(viewer().targetTrack, nullptr);
  EXPECT_EQ(viewer().fov, 179.95f);
  EXPECT_EQ(mesh(0).renderPass, 1);
  EXPECT_EQ(mesh(1).renderPass, 0);
  setUp2D(kSize, kSize);
  // Fade, three frequencies, render pass selector. At t = 2 the frequencies 0.5, 0.25 and -1 give
  // the angles 1, 0.5 and -2 for the target at radius 100; the camera runs 0.3 ahead on each at
  // radius 50: 1.3, 0.8 and -1.7.
  call("animate", {0.75f, 0.5f, 0.25f, -1, 1}, 2.0f);
  EXPECT_EQ(viewer().fade, 0.75f);
  EXPECT_TRUE(
      near(viewer().position, 50 * std::sin(1.3f), 50 * std::cos(0.8f), 50 * std::sin(-1.7f)))
      << show(viewer().position);
  EXPECT_TRUE(
      near(viewer().target, 100 * std::sin(1.0f), 100 * std::cos(0.5f), 100 * std::sin(-2.0f)))
      << show(viewer().target);
}

// ---- SceneLayerRotCubes -----------------------------------------------------------------------

TEST_F(LayerSceneTest, RotCubesLoopTheirTracksInFiveSecondsAndTheLightAndCameraCircleThem) {
  build<SceneLayerRotCubes>("layer_rot_cubes", rotCubesFile());
  EXPECT_EQ(light().tracks, nullptr);  // the light follows code only
  for (const auto& m : *scene->meshes) {
    SCOPED_TRACE(m->name);
    // Stops before the null track would be read below.
    ASSERT_NE(m->track(kTrackRotation), nullptr);
    EXPECT_EQ(m->track(kTrackRotation)->duration, 5.0f);
    EXPECT_EQ(m->track(kTrackRotation)->loop, 1);
    EXPECT_EQ(m->renderPass, 1);
  }
  setUp2D(kSize, kSize);
  // Fade, field of view, render pass selector. At t = 1.5 the camera's angles are 0.66 x 1.5 =
  // 0.99 and 0.45 x 1.5 = 0.675, the light's 0.96 x 1.5 = 1.44 and 0.325 x 1.5 = 0.4875. Selector
  // 0 also replaces the pass 1 set at construction.
  call("animate", {1, 45, 0}, 1.5f);
  EXPECT_TRUE(
      near(viewer().position, 400 * std::cos(0.99f), 100 * std::sin(0.675f), 400 * std::sin(0.99f)))
      << show(viewer().position);
  EXPECT_EQ(viewer().fov, 45.0f);
  EXPECT_TRUE(
      near(light().position, 200 * std::sin(1.44f), 100 * std::sin(0.4875f), 200 * std::cos(1.44f)))
      << show(light().position);
  EXPECT_EQ(mesh(1).renderPass, 0);
  // The same time a track later: the cubes stand as they did.
  const Matrix at = mesh(0).getWorldMatrix(1.0f);
  const Matrix later = mesh(0).getWorldMatrix(6.0f);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(at.m[i], later.m[i], 1e-3f) << i;
}

// ---- SceneLayerWobbel -------------------------------------------------------------------------

TEST_F(LayerSceneTest, WobbelMirrorsSpaceUnlitAndAdditiveAndSwitchesItsLightOff) {
  build<SceneLayerWobbel>("wobbel", wobbelFile());
  // Asking again for a loaded texture gives its existing number, which makes the comparison with
  // the meshes' textures possible.
  const int space = getTexture("data\\envmapspace", 1);
  for (const auto& m : *scene->meshes) {
    SCOPED_TRACE(m->name);
    EXPECT_EQ(m->renderPass, 1);
    EXPECT_EQ(m->lit, 0);
    EXPECT_EQ(m->texture, space);
    EXPECT_EQ(m->twoSided, 1);
  }
  EXPECT_EQ(textureWrap(space), 1);
  EXPECT_EQ(viewer().positionTrack, nullptr);
  EXPECT_EQ(viewer().targetTrack, nullptr);
  EXPECT_TRUE(near(viewer().target, 0, 10, 0)) << show(viewer().target);  // as loaded
  EXPECT_EQ(light().flareSize, 0.0f);
  EXPECT_EQ(light().intensity, 2.5f);
  // The scene's only light is inactive, so the scene has no list of active lights either.
  EXPECT_EQ(light().active, 0);
  EXPECT_FALSE(scene->activeLights);
}

TEST_F(LayerSceneTest, WobbelPhasesGrowByTheirSpeedsAndABaseOfOneKeepsTheShapeWithNormalsFlipped) {
  build<SceneLayerWobbel>("wobbel", wobbelFile());
  auto& wobbel = static_cast<SceneLayerWobbel&>(*scene);
  TestClock clock;
  double elapsed = 0;
  // Uneven steps show that the phases add up frame times and are not computed from t.
  for (std::uint32_t ms : {40u, 90u, 200u}) {
    clock.frameAt(ms);
    elapsed += clockFrameTime();
    setUp2D(kSize, kSize);
    call("animate", {1, 1, 1, 0, 2, 1, 1, 1, 1}, ms / 1000.0f);
  }
  EXPECT_NEAR(wobbel.phaseX, elapsed, 1e-5);
  EXPECT_EQ(wobbel.phaseY, 0.0f);
  EXPECT_NEAR(wobbel.phaseZ, 2 * elapsed, 1e-5);
  // Base 1: every vertex where its record has it, the normals those of computeNormals turned
  // round (computed again unturned in the same frame, they point the other way).
  Mesh& blob = mesh(0);
  // A copy, because computeNormals overwrites the mesh's normals.
  const std::vector<float> wobbled = blob.normals;
  blob.computeNormals(0);
  int turned = 0;
  for (std::size_t i = 0; i < blob.vertices.size(); ++i) {
    const Vector& p = blob.vertices[i].position;
    ASSERT_NEAR(blob.positions[3 * i], p.x, 1e-3f) << i;
    ASSERT_NEAR(blob.positions[3 * i + 1], p.y, 1e-3f) << i;
    ASSERT_NEAR(blob.positions[3 * i + 2], p.z, 1e-3f) << i;
    for (int k = 0; k < 3; ++k) ASSERT_NEAR(wobbled[3 * i + k], -blob.normals[3 * i + k], 1e-5f);
    // Counts normals with a clear y part. A normal of zero equals its own negative, so without
    // this count the sign check above could pass on empty normals.
    turned += std::fabs(wobbled[3 * i + 1]) > 0.1f;
  }
  EXPECT_GT(turned, 10);
  // A base below 1 scales each vertex about the centre by its axis's sine.
  call("animate", {1, 1, 0, 0, 0, 0.5f, 1, 1, 1}, 0.3f);
  float moved = 0;
  for (std::size_t i = 0; i < blob.vertices.size(); ++i)
    moved = std::fmax(moved, std::fabs(blob.positions[3 * i] - blob.vertices[i].position.x));
  EXPECT_GT(moved, 1.0f);
}

// ---- SceneLayerRays ---------------------------------------------------------------------------

TEST_F(LayerSceneTest, RaysStartOnTheirPathWhateverItsFrequenciesAndShimmerTheirTexture) {
  build<SceneLayerRays>("layer_rays", raysFile());
  Mesh& cone = mesh(0);
  EXPECT_EQ(cone.twoSided, 1);
  EXPECT_EQ(cone.lit, 0);
  for (const float* colour : {cone.diffuse, cone.ambient, cone.specular})
    EXPECT_TRUE(colour[0] == 1.0f && colour[1] == 1.0f && colour[2] == 1.0f);
  EXPECT_EQ(cone.texture, getTexture("data\\ray_cone", 1));
  EXPECT_EQ(textureWrap(cone.texture), 1);
  EXPECT_EQ(viewer().targetTrack, nullptr);
  // At t = 0 a frequency times the time is 0 whatever the frequency, which leaves the fixed
  // offsets: 10 x sin(0.3) = 2.96 for the height of both camera and target.
  for (float f : {0.0f, 3.0f, -7.0f}) {
    setUp2D(kSize, kSize);
    call("animate", {1, f, f + 1, f * 2, 5, 1}, 0.0f);
    EXPECT_TRUE(near(viewer().position, 10, 10 * std::sin(0.3f), 0)) << show(viewer().position);
    EXPECT_TRUE(near(viewer().target, 10, 10 * std::sin(0.3f), -100)) << show(viewer().target);
  }
  EXPECT_GT(litPixels(kSize / 2, 0, kSize), kSize / 2);  // the white rays, additive over black
  const float t = 1.3f;
  call("animate", {1, 1, 1, 1, 1, 0}, t);
  EXPECT_EQ(cone.renderPass, 0);
  // Two coordinates per vertex; the reads below depend on this size.
  ASSERT_EQ(cone.texCoords.size(), 2u * cone.vertexCount);
  for (std::uint32_t i : {0u, 1u, 17u, cone.vertexCount - 1}) {
    // The expected values are worked out in double. 32 is the cone's vertex count, which spreads
    // the angle a over all vertices, and cos(i) gives each its own pace. For i = 0, k = 1 and a =
    // 0, so u = 0.2 x sin(4.81) = -0.199 and v = 0.2 x cos(3.77) + 1 = 0.838.
    const double k = std::cos(static_cast<double>(i)), a = -12.5 * i / 32;
    EXPECT_NEAR(cone.texCoords[2 * i], 0.2 * std::sin(3.7 * t * k) + std::sin(a), 1e-4) << i;
    EXPECT_NEAR(cone.texCoords[2 * i + 1], 0.2 * std::cos(2.9 * t * k) + std::cos(a), 1e-4) << i;
  }
}

// ---- what ends the program --------------------------------------------------------------------

TEST_F(LayerSceneTest, AMissingFileMeshLightOrCameraOrTooManyLightsEndTheProgram) {
  // These two checks must come before this test writes files of the same names. In the expected
  // messages a dot matches any character, such as the backslash in the path or the brackets around
  // an index.
  EXPECT_EXIT(SceneLayerWide(), ::testing::ExitedWithCode(255),
              "File data.layer_wide.ase not found");
  EXPECT_EXIT(SceneLayerRays(), ::testing::ExitedWithCode(255),
              "File data.layer_rays.ase not found");
  AseScene noMesh = wideFile();
  // Camera and material stay, so the missing meshes are what ends the program.
  noMesh.meshes.clear();
  writeLayerFile("layer_wide", noMesh);
  EXPECT_EXIT(SceneLayerWide(), ::testing::ExitedWithCode(255),
              "Scene SceneLayerWide: no meshes defined!");
  writeLayerFile("layer_rot_cubes", rotCubesFile(9));
  EXPECT_EXIT(SceneLayerRotCubes(), ::testing::ExitedWithCode(255),
              "Scene SceneLayerRotCubes: 9 active lights .8 allowed.!");
  writeLayerFile("layer_rays", raysFile(false));
  EXPECT_EXIT(SceneLayerRays(), ::testing::ExitedWithCode(255),
              "Scene SceneLayerRays: viewer.0. not defined!");
  // The cubes take their first light only when they draw.
  build<SceneLayerRotCubes>("layer_rot_cubes", rotCubesFile(0));
  // Construction without a light succeeds, so the scene is built outside the check and the exit is
  // expected from animate.
  EXPECT_EXIT(call("animate", {1, 45, 1}), ::testing::ExitedWithCode(255),
              "Scene SceneLayerRotCubes: no lights defined!");
}
