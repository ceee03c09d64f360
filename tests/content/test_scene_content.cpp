// What the show's scene generators rely on in the player: a sampled turn and the points
// turnedPoint predicts for it (the swinging bulb's light follows its mesh), and sky box
// pictures whose every texel shows the direction the renderer draws it in.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "assets/pak.h"
#include "content/show_files.h"
#include "content/sky_box.h"
#include "content/tracks.h"
#include "render/scene_renderer.h"
#include "scene/light.h"
#include "scene/mesh.h"
#include "scene/scene.h"
#include "scene/viewer.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/scene_files.h"
#include "texture/texture.h"

namespace {

constexpr AseVec3 kPivot{0, 0, 10};
constexpr AseVec3 kTip{0, -20, 10};
constexpr AseVec3 kAxis{1, 0.5f, 0};

float swing(float f) { return 1.2f * f - 0.3f; }

AseScene armScene() {
  AseScene scene;
  scene.comment = "AsciiExport Version  2,00 - arm";
  AseMesh arm = aseBox("Arm", 2, 20, 2, {0, -10, 10});
  arm.vertices.push_back(kTip);  // a vertex at the tip, for the test to follow
  arm.position = kPivot;
  arm.tracks.push_back(sampleTurn(kAxis, 100, 20, swing));
  scene.meshes.push_back(arm);
  AseLight& tip = scene.lights.emplace_back();
  tip.name = "Tip";
  tip.position = turnedPoint(kTip, kPivot, kAxis, swing(0));
  tip.tracks.push_back(
      samplePositions(100, 20, [](float f) { return turnedPoint(kTip, kPivot, kAxis, swing(f)); }));
  return scene;
}

}  // namespace

using SceneContentTest = SceneFileTest;

// At every key the light stands where the turned mesh has carried its tip.
TEST_F(SceneContentTest, ALightKeyedByTurnedPointFollowsTheMeshItsTurnTrackTurns) {
  writeAse("arm", aseText(armScene()));
  std::unique_ptr<Scene> scene = loadScene("data\\arm");
  Mesh& arm = *static_cast<Mesh*>(scene->findObject("Arm"));
  Light& tip = *static_cast<Light*>(scene->findObject("Tip"));
  const Vector tipPoint(kTip.x, kTip.z, -kTip.y);  // the player's axes
  for (float t : {0.0f, 0.25f, 0.5f, 0.85f, 1.0f}) {
    SCOPED_TRACE(t);
    const Vector carried = arm.getWorldMatrix(t).transform(tipPoint);
    tip.updateFromTracks(t);
    EXPECT_NEAR(carried.x, tip.position.x, 0.05f);
    EXPECT_NEAR(carried.y, tip.position.y, 0.05f);
    EXPECT_NEAR(carried.z, tip.position.z, 0.05f);
  }
  // It did turn: the tip moved by more than a unit over the track.
  EXPECT_GT((arm.getWorldMatrix(1.0f).transform(tipPoint) - tipPoint).length(), 1.0f);
}

namespace {

// Red, green and blue from the direction's x, y and z.
Colour directionColour(float x, float y, float z) {
  const SkyDirection d = unitDirection(x, y, z);
  return Colour{0.5f + 0.5f * d.x, 0.5f + 0.5f * d.y, 0.5f + 0.5f * d.z};
}

class SkyBoxPictureTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    textureManagerReset();
    ShowFiles show;
    const std::string faces[6] = {"top", "bottom", "north", "west", "south", "east"};
    addSkyBox(show, "data\\sky", faces, 64, directionColour);
    writeLooseTree(show, ".");
    pakInit("zun.pak");
  }
  void TearDown() override {
    pakExit();
    GlTest::TearDown();
  }
};

}  // namespace

TEST_F(SkyBoxPictureTest, EveryFaceShowsTheDirectionItIsDrawnIn) {
  Scene scene;
  scene.setName("sky");
  scene.viewers.emplace();
  scene.viewers->push_back(std::make_unique<Viewer>());
  Viewer& viewer = *scene.viewers->front();
  scene.setSkyBox("data\\skytop", "data\\skybottom", "data\\skynorth", "data\\skywest",
                  "data\\skysouth", "data\\skyeast");
  const float directions[][3] = {{1, 0, 0},           {-1, 0, 0},          {0, 0, 1},
                                 {0, 0, -1},          {0.05f, 1, 0.02f},   {0.05f, -1, 0.02f},
                                 {0.6f, 0.5f, -0.6f}, {-0.4f, -0.3f, 0.8f}};
  for (const auto& d : directions) {
    SCOPED_TRACE(std::to_string(d[0]) + " " + std::to_string(d[1]) + " " + std::to_string(d[2]));
    viewer.target = Vector(d[0] * 100, d[1] * 100, d[2] * 100);
    clearScreen();
    renderScene(scene, 0);
    const Colour want = directionColour(d[0], d[1], d[2]);
    const Pixel got = readPixel(32, 32);
    EXPECT_NEAR(got.r, want.r * 255, 8);
    EXPECT_NEAR(got.g, want.g * 255, 8);
    EXPECT_NEAR(got.b, want.b * 255, 8);
  }
}
