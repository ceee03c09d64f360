// SceneWater on a small scene file written by the test: its construction, the ray, the rain and
// the wake on the fluid, the swaying figure and the moving textures, the viewers, and the fatal
// paths. Pixels are read back where the effect shows on screen.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "base/random.h"
#include "base/report.h"
#include "render/particle_system.h"
#include "scene/light.h"
#include "scene/mesh.h"
#include "scene/viewer.h"
#include "scenes/scene_water.h"
#include "tests/render/render_test_support.h"
#include "tests/scenes/scene_params.h"
#include "tests/scenes/scene_test_support.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/scene_files.h"
#include "texture/texture.h"

using namespace scene_test;

namespace {

const auto kExits = ::testing::ExitedWithCode(255);

// The file's axes: z up; the player reads (x, y, z) as (x, z, -y).
struct WaterFixture {
  AseVec3 figureAt{0, -2000, 0};  // out of view; the wake tests bring it into the water
  std::string without;            // an object left out
  bool cameras = true;
  int moreLights = 0;  // further lights, switched on
};

// The water over -90..90; a figure with a radius of 150 held at `figureAt` by its track; the
// ray standing at the origin as a square 40 wide and 200 high, facing the second camera, in
// front of a grey lit wall; the main light far away on the camera's side, so that it lights the
// wall's corners alike, the ray light behind the wall. Dummies and particle lights far away
// behind the camera.
AseScene waterFile(const WaterFixture& f) {
  AseScene s;
  s.comment = "AsciiExport Version  2,00 - water test";
  s.lastFrame = 30;
  AseMaterial& white = s.materials.emplace_back();
  white.ambient = {0, 0, 0};
  white.diffuse = {1, 1, 1};
  white.bitmap = "C:\\maps\\white.bmp";
  AseMaterial& grey = s.materials.emplace_back(white);
  grey.diffuse = {0.4f, 0.4f, 0.4f};
  auto add = [&](AseMesh m) {
    if (m.name != f.without) s.meshes.push_back(std::move(m));
  };
  add(quad("Water", {-90, -90, 0}, {90, -90, 0}, {90, 90, 0}, {-90, 90, 0}, 0));
  AseMesh figure;
  figure.name = "WaterAlien";
  figure.vertices = {{0, 0, -150}, {0, 0, 150}, {20, 0, 0}, {-20, 0, 0}, {0, 20, 0}};
  figure.faces = {{0, 2, 4}, {1, 4, 2}, {0, 4, 3}, {1, 3, 4}};
  figure.tracks.push_back({AseTrackType::position, true, {{0, f.figureAt}, {30, f.figureAt}}});
  add(figure);
  add(quad("LightPlane", {-50, -3000, 0}, {50, -3000, 0}, {50, -3000, 50}, {-50, -3000, 50}, 0));
  add(quad("RayBlue", {-20, 0, 0}, {20, 0, 0}, {20, 0, 200}, {-20, 0, 200}, 0));
  add(quad("Wall", {-400, 100, -200}, {400, 100, -200}, {400, 100, 400}, {-400, 100, 400}, 1));
  for (int i = 1; i <= 4; ++i) {
    AseMesh dummy;
    dummy.name = "Dummy0" + std::to_string(i);
    dummy.helper = true;
    dummy.position = {0, -6000, 0};
    add(dummy);
  }
  for (const AseLight& light : {aseOmni("BlackParticle", {0, -6000, 0}, {1, 1, 1}, false),
                                aseOmni("WhiteParticle", {0, -6000, 0}, {1, 1, 1}, false),
                                aseOmni("RayParticle", {0, -6000, 0}, {1, 1, 1}, false),
                                aseOmni("RayLight", {0, 400, 100}, {1, 1, 1}, true),
                                aseOmni("Omni01", {0, -100000, 100}, {1, 1, 1}, true)})
    if (light.name != f.without) s.lights.push_back(light);
  for (int i = 0; i < f.moreLights; ++i)
    s.lights.push_back(aseOmni("Lamp" + std::to_string(i), {0, -6000, 0}, {1, 1, 1}, true));
  if (f.cameras) {
    AseCamera& follower = s.cameras.emplace_back();
    follower.name = "Follower";
    follower.position = {0, -400, 100};
    follower.targetTracks.push_back(
        {AseTrackType::position, true, {{0, {0, 0, 0}}, {30, {0, 0, 0}}}});
    AseCamera& side = s.cameras.emplace_back();
    side.name = "Side";
    side.position = {0, -300, 100};
    side.target = {0, 0, 100};
    side.fov = 0.5235988f;  // 30 degrees: at the ray about 1.9 units a pixel
  }
  return s;
}

class SceneWaterTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    for (const char* name : {"white", "flare_highpass", "flare_particle"})
      writeFile(std::string("data/") + name + ".bmp", bmp24(TestImage(8, 8, Rgb{255, 255, 255})));
  }
  std::unique_ptr<SceneWater> build(const WaterFixture& f = {}) {
    return SceneTest::build<SceneWater>("water_alien", waterFile(f));
  }
};

// Grid vertex (i, j) of the fluid's heights as the last pushes left them (the renderer's step
// then moves them to previousHeights).
float pushedHeight(const Mesh& water, int i, int j) {
  return water.previousHeights[static_cast<std::size_t>(j * (water.gridWidth + 1) + i)];
}

int conesOf(const Mesh& water, float strength) {
  int n = 0;
  for (float h : water.previousHeights) n += h == strength;
  return n;
}

}  // namespace

TEST_F(SceneWaterTest, ConstructionSetsUpTheObjectsAsDesigned) {
  auto s = build();
  EXPECT_STREQ(s->name, "SceneWater");
  ASSERT_EQ(s->fCount, 3);
  EXPECT_STREQ(s->functionNames[0], "animate");
  EXPECT_STREQ(s->functionNames[1], "setAnimationState");
  EXPECT_STREQ(s->functionNames[2], "setRay");

  const Mesh& water = mesh(*s, "Water");
  EXPECT_EQ(water.type, kObjectFluid);
  EXPECT_EQ(water.gridWidth, 50);
  EXPECT_EQ(water.gridHeight, 50);
  EXPECT_EQ(water.renderPass, 1);
  EXPECT_EQ(water.lit, 0);
  EXPECT_EQ(water.sphereMap, 0);
  EXPECT_EQ(mesh(*s, "WaterAlien").lit, 0);
  EXPECT_EQ(mesh(*s, "LightPlane").renderPass, 1);
  EXPECT_FLOAT_EQ(mesh(*s, "LightPlane").opacity, 0.5f);
  for (const auto& m : *s->meshes) {
    if (std::string(m->name) == "RayBlue") continue;  // lit in full white afterwards, below
    EXPECT_EQ(m->ambient[0] + m->ambient[1] + m->ambient[2], 0.0f) << m->name;
  }
  EXPECT_FLOAT_EQ(mesh(*s, "WaterAlien").track(kTrackPosition)->duration, 15.0f);

  const Mesh& ray = mesh(*s, "RayBlue");
  EXPECT_EQ(ray.renderPass, 1);
  EXPECT_EQ(ray.opacity, 0.0f);
  EXPECT_EQ(ray.lit, 0);
  EXPECT_EQ(ray.twoSided, 1);
  EXPECT_EQ(ray.ambient[0], 1.0f);
  EXPECT_EQ(ray.diffuse[1], 1.0f);
  EXPECT_EQ(ray.specular[2], 1.0f);
  EXPECT_FLOAT_EQ(ray.localMatrix.m[0], 0.6f);  // narrowed and shortened by hand
  EXPECT_FLOAT_EQ(ray.localMatrix.m[5], 0.95f);

  for (const auto& l : *s->lights) {
    EXPECT_EQ(l->flareStrength == -1.0f, std::string(l->name) == "BlackParticle") << l->name;
    EXPECT_STREQ(l->flareTexture, std::string(l->name) == "RayParticle" ? "data\\flare_particle"
                                                                        : "data\\flare_highpass");
  }
  EXPECT_EQ(light(*s, "Omni01").intensity, 1.0f);
  EXPECT_EQ(light(*s, "Omni01").flareSize, 30.0f);
  EXPECT_EQ(light(*s, "RayParticle").flareSize, 15.0f);
  EXPECT_EQ(light(*s, "RayLight").flareSize, 0.0f);
  for (const char* off : {"BlackParticle", "WhiteParticle", "RayParticle", "RayLight"})
    EXPECT_EQ(light(*s, off).intensity, 0.0f) << off;
  // Only the two lights the file switched on take part: the particle shapes are forced off.
  ASSERT_TRUE(s->activeLights);
  EXPECT_EQ(s->activeLights->size(), 2u);

  ASSERT_EQ(s->viewers->size(), 2u);
  EXPECT_EQ((*s->viewers)[1]->farPlane, 3000.0f);
  EXPECT_FLOAT_EQ((*s->viewers)[0]->targetTrack->duration, 15.0f);

  ASSERT_EQ(s->particleSystems->size(), 5u);
  for (int i = 0; i < 4; ++i) {
    const ParticleSystem& drift = system(*s, i);
    EXPECT_EQ(drift.shapeCount, 2);
    EXPECT_EQ(drift.shapes[0], s->findObject("BlackParticle"));
    EXPECT_EQ(drift.parent, s->findObject(("Dummy0" + std::to_string(i + 1)).c_str()));
    EXPECT_EQ(drift.maxCount, 200);
    EXPECT_EQ(drift.rate, 40.0f);
    EXPECT_EQ(drift.positionSpread, 250.0f);
    EXPECT_EQ(drift.baseVelocity.y, -150.0f);
  }
  const ParticleSystem& stream = system(*s, 4);
  EXPECT_EQ(stream.shapes[0], s->findObject("RayParticle"));
  EXPECT_EQ(stream.parent, s->findObject("RayBlue"));
  EXPECT_EQ(stream.maxCount, 0);
  EXPECT_EQ(stream.basePosition.y, 350.0f);
  EXPECT_EQ(stream.life, 3.0f);
  EXPECT_EQ(s->dropAmount, 0.0f);
  EXPECT_EQ(s->rayLightLevel, 0.0f);
  // 5 meshes and 4 dummies; the fluid's grid is counted, 51 x 51 vertices and 2 x 46 x 46 faces.
  EXPECT_NE(readFile("Demo.log").find("Scene Water: 9 meshes 5 lights 2618 verts 4242 faces\n"),
            std::string::npos);
}

TEST_F(SceneWaterTest, SetRayOpensTheRayAndTheRayLightOutshinesTheMainLight) {
  const struct {
    float opacity, count, level;
    int maxCount;
    float rate, mainLight;
  } cases[] = {
      {0.5f, 30, 0.5f, 30, 10.0f, 0.5f},
      {0.8f, 40.6f, 2.0f, 40, 40.6f / 3.0f, 0.0f},
      {0.0f, 0, -1.0f, 0, 0.0f, 2.0f},
  };
  auto s = build();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    call(*s, "setRay", 0, {c.opacity, c.count, 0.0f, 0.1f, c.level});
    EXPECT_EQ(mesh(*s, "RayBlue").opacity, c.opacity);
    EXPECT_EQ(system(*s, 4).maxCount, c.maxCount);
    EXPECT_FLOAT_EQ(system(*s, 4).rate, c.rate);
    EXPECT_EQ(light(*s, "Omni01").intensity, c.mainLight);
    EXPECT_EQ(s->dropStrength, 0.1f);
    // A new draw of 0 to 99 hundredths of the level every frame.
    const float lowest = std::min(0.0f, 0.99f * c.level), highest = std::max(0.0f, 0.99f * c.level);
    float first = 0.0f;
    int changes = 0;
    for (int frame = 1; frame <= 20; ++frame) {
      clock.frameAt(static_cast<std::uint32_t>(frame * 40));
      call(*s, "animate", 0.04f * frame, {1});
      const float flicker = light(*s, "RayLight").intensity;
      EXPECT_GE(flicker, lowest - 1e-6f);
      EXPECT_LE(flicker, highest + 1e-6f);
      if (frame == 1) first = flicker;
      changes += flicker != first;
    }
    EXPECT_GT(changes, 10);
  }
}

// Seen from the side camera: the ray adds its texture at its opacity onto the lit wall, and the
// wall darkens as the level takes the main light away.
TEST_F(SceneWaterTest, TheRayAddsItsLightAndTheMainLightDimsOnScreen) {
  auto s = build();
  auto frame = [&](float opacity, float level) {
    clearScreen();
    call(*s, "setRay", 0, {opacity, 0.0f, 0.0f, 0.0f, level});
    call(*s, "animate", 0, {1});
  };
  frame(0.0f, 0.0f);
  const Pixel wall = readPixel(kSide / 2, kSide / 2);
  const Pixel beside = readPixel(2, kSide / 2);
  EXPECT_NEAR(wall.r, 102, 4);  // grey 0.4 in the full main light
  EXPECT_NEAR(beside.r, wall.r, 4);
  frame(0.5f, 0.0f);
  EXPECT_NEAR(readPixel(kSide / 2, kSide / 2).r, wall.r + 128, 4);
  EXPECT_NEAR(readPixel(2, kSide / 2).r, wall.r, 4);  // beside the ray
  frame(0.0f, 0.75f);
  EXPECT_NEAR(readPixel(2, kSide / 2).r, 26, 4);  // a quarter of the main light
  frame(0.0f, 1.0f);
  EXPECT_LE(readPixel(2, kSide / 2).r, 2);
}

TEST_F(SceneWaterTest, RainFallsInTenthsOfTheDropAmount) {
  const struct {
    float amount;
    int drops;
  } cases[] = {{0.0f, 0}, {0.05f, 1}, {0.1f, 1}, {0.3f, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    auto s = build();
    call(*s, "setRay", 0, {0.0f, 0.0f, c.amount, 0.2f, 0.0f});
    call(*s, "animate", 0, {1});
    EXPECT_EQ(conesOf(mesh(*s, "Water"), 0.2f), c.drops);
    particleSystemReset();
  }
}

// The wake: five cones pushed around the figure's place while its bounding sphere reaches from
// below -100 to above 100; the last two of them keep their full height.
TEST_F(SceneWaterTest, TheWakeFollowsTheFigureWhileItReachesThroughTheWater) {
  const struct {
    float height;
    bool wake;
  } cases[] = {{0.0f, true}, {-45.0f, true}, {60.0f, false}, {-60.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    WaterFixture f;
    f.figureAt = {0, 0, c.height};
    auto s = build(f);
    EXPECT_FLOAT_EQ(mesh(*s, "WaterAlien").radius, 150.0f);
    call(*s, "animate", 0, {1});
    const Mesh& water = mesh(*s, "Water");
    EXPECT_EQ(pushedHeight(water, 25, 23), c.wake ? 0.16f : 0.0f);
    EXPECT_EQ(pushedHeight(water, 25, 27), c.wake ? 0.173f : 0.0f);
    particleSystemReset();
  }
  // Off to the side, the cones move with it: x 40 is a fifth of the grid to the right.
  WaterFixture f;
  f.figureAt = {40, 0, 0};
  auto s = build(f);
  call(*s, "animate", 0, {1});
  EXPECT_EQ(pushedHeight(mesh(*s, "Water"), 35, 27), 0.173f);
}

TEST_F(SceneWaterTest, AnimateDrawsThroughTheChosenViewerWhileTheFirstLooksAtTheFigure) {
  WaterFixture f;
  f.figureAt = {30, -40, 10};
  auto s = build(f);
  call(*s, "animate", 0, {1.9f});
  EXPECT_EQ(s->currentViewer, 1);
  const Viewer& first = *(*s->viewers)[0];
  EXPECT_EQ(first.targetTrack, nullptr);
  EXPECT_FLOAT_EQ(first.target.x, 30.0f);
  EXPECT_FLOAT_EQ(first.target.y, 10.0f);
  EXPECT_FLOAT_EQ(first.target.z, 40.0f);
  // The first viewer then keeps the figure in the middle of the picture.
  clearScreen();
  call(*s, "animate", 0, {0});
  EXPECT_EQ(s->currentViewer, 0);
  EXPECT_GT(readPixel(kSide / 2, kSide / 2).r, 200);  // the white, unlit figure
  EXPECT_EXIT(call(*s, "animate", 0, {5}), kExits, "Scene SceneWater: viewer\\[5\\] not defined!");
}

TEST_F(SceneWaterTest, TheFigureSwaysTheLightPlaneWaversAndTheRayScrolls) {
  auto s = build();
  clock.frameAt(40);
  call(*s, "animate", 0.7f, {1});
  const Mesh& figure = mesh(*s, "WaterAlien");
  EXPECT_EQ(figure.deformTime, 0.04f);
  float moved = 0.0f;
  for (std::size_t i = 0; i < figure.vertices.size(); ++i)
    moved += std::fabs(figure.positions[3 * i] - figure.vertices[i].position.x);
  EXPECT_GT(moved, 1.0f);
  // Vertex 1 of the plane: texture (1, 0) moved by sin and cos of cos(1) * t * 4, times 0.2.
  const Mesh& plane = mesh(*s, "LightPlane");
  const float k = std::cos(1.0f) * 0.7f * 4.0f;
  EXPECT_FLOAT_EQ(plane.texCoords[2], plane.vertices[1].u + std::sin(k) * 0.2f);
  EXPECT_FLOAT_EQ(plane.texCoords[3], plane.vertices[1].v + std::cos(k) * 0.2f);
  // The ray's second texture coordinate grows by every frame's time: 0.01 s for the clock's
  // first frame, then 0.04 s.
  const Mesh& ray = mesh(*s, "RayBlue");
  clock.frameAt(80);
  call(*s, "animate", 0.74f, {1});
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(ray.texCoords[2 * i], ray.vertices[i].u);
    EXPECT_NEAR(ray.texCoords[2 * i + 1], ray.vertices[i].v + 0.05f, 1e-6f);
  }
}

TEST_F(SceneWaterTest, SetAnimationStateHoldsAnObjectAtAFractionOfItsLastTrack) {
  auto s = build();
  call(*s, "setAnimationState", 0, {"WaterAlien", {0.5f}});
  EXPECT_FLOAT_EQ(s->findObject("WaterAlien")->fixedTime, 7.5f);
  call(*s, "setAnimationState", 0, {"omni01", {0.5f}});  // no tracks: held at 0
  EXPECT_EQ(s->findObject("Omni01")->fixedTime, 0.0f);
  EXPECT_EXIT(call(*s, "setAnimationState", 0, {"Nothing", {0.5f}}), kExits,
              "Nothing not found in SceneWater");
}

TEST_F(SceneWaterTest, EveryObjectTheSceneLooksUpMustBeInTheFile) {
  for (const char* name : kSceneWaterTable.needs.objects) {
    WaterFixture f;
    f.without = name;
    EXPECT_EXIT(
        {
          auto s = build(f);
          call(*s, "setRay", 0, {0.5f, 1, 0.1f, 0.1f, 0.5f});
          call(*s, "animate", 0, {0});
        },
        kExits, std::string(name) + " not found in SceneWater")
        << name;
  }
  WaterFixture f;
  f.cameras = false;
  EXPECT_EXIT(
      {
        auto s = build(f);
        call(*s, "animate", 0, {0});
      },
      kExits, "Scene SceneWater: viewer\\[0\\] not defined!");
  EXPECT_EXIT(SceneWater(), kExits, "File data\\\\water_alien.ase not found");
  // The particles' lights never count; the file's own switched-on lights do.
  WaterFixture crowded;
  crowded.moreLights = 6;
  EXPECT_EQ(build(crowded)->activeLights->size(), 8u);
  crowded.moreLights = 7;
  EXPECT_EXIT(build(crowded), kExits, "Scene SceneWater: 9 active lights \\(8 allowed\\)!");
}
