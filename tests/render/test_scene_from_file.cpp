// A small lit, textured, animated scene written as ASE text, loaded as the show loads its scenes
// and drawn at two times: what changes on screen is what its tracks move.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/scene_renderer.h"
#include "scene/light.h"
#include "scene/mesh.h"
#include "scene/scene.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/scene_files.h"

namespace {

constexpr int kSide = 64;

class SceneFromFileTest : public SceneFileTest {
 protected:
  void SetUp() override {
    SceneFileTest::SetUp();
    openTestWindow(kSide, kSide);
    setUp2D(kSide, kSide);
  }
};

// A flat square of the file's x-z plane (the engine's x-y plane after the axis change), facing
// the file's -y (the engine's +z), with the texture spread over it once.
AseMesh square(const char* name, float x0, float z0, float x1, float z1, int material) {
  AseMesh mesh;
  mesh.name = name;
  mesh.vertices = {{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}};
  mesh.faces = {{0, 1, 2}, {0, 2, 3}};
  mesh.textureVertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  mesh.textureFaces = mesh.faces;
  mesh.material = material;
  return mesh;
}

// Seen from the file's (0, -10, 0) with a vertical angle of 90 degrees: the plane y = 0 spans
// -10 to 10 across the window, 3.2 pixels per unit. A textured square (red left half, green
// right half) moves on its position track from x = -5 at frame 0 to x = 10 at frame 10; a grey
// square below it has no track. One omni light, far in front, white with half its green.
AseScene trackedScene() {
  AseScene scene;
  scene.comment = "AsciiExport Version  2,00 - tracked";
  AseMaterial& split = scene.materials.emplace_back();
  split.ambient = {0, 0, 0};
  split.diffuse = {1, 1, 1};
  split.bitmap = "C:\\maps\\split.bmp";
  AseMaterial& grey = scene.materials.emplace_back();
  grey.ambient = {0, 0, 0};
  grey.diffuse = {0.5f, 0.5f, 0.5f};
  AseMesh& moving = scene.meshes.emplace_back(square("moving", -2.5f, -2.5f, 2.5f, 2.5f, 0));
  moving.tracks.push_back(
      {AseTrackType::position, false, {{0, {-5, 0, 2.5f}}, {10, {10, 0, 2.5f}}}});
  scene.meshes.push_back(square("still", -2.5f, -8, 2.5f, -4, 1));
  AseLight& lamp = scene.lights.emplace_back();
  lamp.name = "Lamp";
  lamp.position = {0, -10000, 0};
  lamp.color = {1, 0.5f, 1};
  AseCamera& camera = scene.cameras.emplace_back();
  camera.position = {0, -10, 0};
  camera.target = {0, 0, 0};
  camera.fov = 2.0943951f;  // 120 degrees
  return scene;
}

}  // namespace

TEST_F(SceneFromFileTest, WhatChangesBetweenTwoTimesIsWhatTheTracksMove) {
  TestImage picture(8, 8, Rgb{255, 0, 0});
  for (int y = 0; y < 8; ++y)
    for (int x = 4; x < 8; ++x) picture.at(x, y) = {0, 255, 0};
  writeFile("data/split.bmp", bmp24(picture));
  writeAse("tracked", aseText(trackedScene()));
  std::unique_ptr<Scene> scene = loadScene("data\\tracked");
  // What a scene constructor and the start-up do after loading: play the track's 10 frames in
  // 2 s, no flare, the mesh preparation.
  scene->findObject("moving")->setPlayMode(2, 0);
  static_cast<Light*>(scene->findObject("Lamp"))->flareSize = 0;
  scene->computeActiveLights();
  scene->prepareStrips(0);
  ASSERT_TRUE(scene->activeLights);

  renderScene(*scene, 0);
  const std::vector<std::uint8_t> before = readScreen(kSide, kSide);
  clearScreen();
  renderScene(*scene, 1);
  const std::vector<std::uint8_t> after = readScreen(kSide, kSide);
  auto at = [](const std::vector<std::uint8_t>& screen, int x, int y) {
    return &screen[4 * (y * kSide + x)];
  };

  // 7.5 units = 24 pixels to the right; the moving square covers rows 32 to 47.
  const int shift = 24;
  int movedPixels = 0, changedElsewhere = 0;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const bool inMovingRows = y >= 32 && y < 48;
      if (inMovingRows && x + shift < kSide) {
        const std::uint8_t* a = at(before, x, y);
        const std::uint8_t* b = at(after, x + shift, y);
        if (a[0] || a[1] || a[2]) ++movedPixels;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 2) << x << "," << y;
      }
      if (!inMovingRows)
        for (int k = 0; k < 3; ++k) changedElsewhere += at(before, x, y)[k] != at(after, x, y)[k];
    }
  EXPECT_EQ(movedPixels, 16 * 16);
  EXPECT_EQ(changedElsewhere, 0);
  // Lit and textured: the red half, the green half at the light's half strength, the grey square
  // lit the same way.
  EXPECT_NEAR(at(before, 10, 40)[0], 255, 2);
  EXPECT_EQ(at(before, 10, 40)[1], 0);
  EXPECT_EQ(at(before, 20, 40)[0], 0);
  EXPECT_NEAR(at(before, 20, 40)[1], 128, 2);
  EXPECT_NEAR(at(before, 32, 12)[0], 128, 2);
  EXPECT_NEAR(at(before, 32, 12)[1], 64, 2);
}
