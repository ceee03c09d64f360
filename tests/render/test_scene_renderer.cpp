#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/report.h"
#include "base/stats_text.h"
#include "render/particle_system.h"
#include "render/scene_renderer.h"
#include "render/vol_light.h"
#include "tests/render/render_test_support.h"
#include "tests/scene/track_test_support.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/vector_expect.h"
#include "texture/texture.h"

using namespace render_test;

namespace {

// A viewer at (0, 0, 10) looking at the origin with a vertical angle of 90 degrees: in the 64 x 64
// window the plane z = 0 spans -10 to 10, 3.2 pixels per unit.
constexpr int kSide = 64;

class SceneRendererTest : public GlTest {
 protected:
  explicit SceneRendererTest(int windowWidth = kSide, int windowHeight = kSide)
      : GlTest(windowWidth, windowHeight) {}
  void SetUp() override {
    GlTest::SetUp();
    textureManagerReset();
    lightReset();
    statsTextReset();
  }
  void TearDown() override {
    particleSystemReset();
    GlTest::TearDown();
  }

  Viewer& lookAtOrigin(Scene& scene) { return addViewer(scene, Vector(0, 0, 10), Vector(0, 0, 0)); }
};

GLfloat lightValue(int slot, GLenum name, int index = 0) {
  GLfloat values[4] = {};
  glGetLightfv(GL_LIGHT0 + slot, name, values);
  return values[index];
}

bool isIdentity(GLenum matrix) {
  GLfloat m[16];
  glGetFloatv(matrix, m);
  for (int i = 0; i < 16; ++i)
    if (m[i] != (i % 5 == 0 ? 1.0f : 0.0f)) return false;
  return true;
}

float depthAt(int x, int y) {
  float depth = 0;
  glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  return depth;
}

}  // namespace

// ---- fade and the camera read-out ---------------------------------------------------------------

namespace {

std::vector<std::string> statsLines;  // "column,row: text"

void recordStatsLine(int column, int row, const char* text) {
  statsLines.push_back(std::to_string(column) + "," + std::to_string(row) + ": " + text);
}

}  // namespace

TEST_F(SceneRendererTest, FadeBelowTheLimitDrawsNothingAtAll) {
  setStatsTextSink(recordStatsLine);
  setShowStats(true);
  Scene scene;
  Viewer& viewer = lookAtOrigin(scene);
  viewer.roll = 0.5f;
  addMesh(scene, square("red", -5, -5, 5, 5, 0, {1, 0, 0}));
  const struct {
    float fade;
    bool drawn;
  } table[] = {{0.005f, false}, {0.01f, true}};
  for (const auto& row : table) {
    statsLines.clear();
    clearScreen();
    glClearDepth(0.25);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    viewer.fade = row.fade;
    renderScene(scene, 0);
    EXPECT_EQ(readPixel(32, 32).r > 0, row.drawn) << row.fade;
    EXPECT_NEAR(depthAt(2, 2), row.drawn ? 1.0f : 0.25f, 1e-6f) << "depth cleared";
    const std::vector<std::string> lines = {"0,4: 0.0 0.0 10.0 -> 0.0 0.0 0.0",
                                            "0,5: fov 120.0 rot 0.5"};
    EXPECT_EQ(statsLines, row.drawn ? lines : std::vector<std::string>{}) << row.fade;
  }
}

TEST_F(SceneRendererTest, AllowedOnlyWithACurrentViewer) {
  Scene scene;
  scene.setName("SceneEmpty");
  EXPECT_EXIT(renderScene(scene, 0), ::testing::ExitedWithCode(255),
              "Scene SceneEmpty: no viewers defined!");
  lookAtOrigin(scene);
  scene.currentViewer = 1;
  EXPECT_EXIT(renderScene(scene, 0), ::testing::ExitedWithCode(255),
              "Scene SceneEmpty: viewer\\[1\\] not defined!");
}

// ---- projection, view and lights ----------------------------------------------------------------

namespace {

// 128 x 64: aspect 2.
class WideWindowTest : public SceneRendererTest {
 protected:
  WideWindowTest() : SceneRendererTest(128, 64) {}
};

int litRun(int y, int from, int to, bool across) {
  int n = 0;
  for (int i = from; i < to; ++i) n += (across ? readPixel(i, y) : readPixel(y, i)).r > 128 ? 1 : 0;
  return n;
}

}  // namespace

TEST_F(WideWindowTest, ProjectionFollowsTheViewerAndTheWindow) {
  Scene scene;
  Viewer& viewer = lookAtOrigin(scene);
  addMesh(scene, square("red", -5, -5, 5, 5, 0, {1, 0, 0}));
  addMesh(scene, square("beyond", 30, -10, 50, 10, -100, {1, 0, 0}));
  viewer.farPlane = 50;  // the second square is too far
  renderScene(scene, 0);
  // Vertical angle 0.75 x 120 = 90 degrees, aspect 128 / 64: 3.2 pixels per unit both ways.
  EXPECT_EQ(litRun(32, 0, 128, true), 32);
  EXPECT_EQ(litRun(64, 0, 64, false), 32);
  clearScreen();
  viewer.fov = 60;  // vertical 45 degrees: about 7.7 pixels per unit
  viewer.target = Vector(2, 0, 0);
  viewer.position = Vector(2, 0, 10);
  renderScene(scene, 0);
  EXPECT_NEAR(litRun(32, 0, 128, true), 77, 1);
  EXPECT_GT(readPixel(64 - 50, 32).r, 128);  // the square's left part, left of the new centre
  EXPECT_EQ(readPixel(64 + 30, 32).r, 0);
}

TEST_F(SceneRendererTest, ActiveLightsBecomeGLLightsInWorldSpace) {
  Scene scene;
  lookAtOrigin(scene);
  for (int i = 0; i < kMaxActiveLights; ++i) glEnable(GL_LIGHT0 + i);
  glFrontFace(GL_CW);
  Light& constant = addLight(scene, new Light);
  constant.position = Vector(1, 2, 3);
  constant.intensity = 2;        // range -1: constant attenuation 1 / 2
  addLight(scene, new Light);    // inactive: no GL light of its own
  auto* beam = new VolLight(2);  // not a GL light either
  beam->direction = Vector(0, 0, -1);
  beam->range = 10;
  addLight(scene, beam);
  Light& ranged = addLight(scene, new Light);
  ranged.range = 100;
  ranged.intensity = 2;
  Light& spot = addLight(scene, new Light);
  spot.spot = 1;
  spot.coneAngle = 45;
  spot.direction = Vector(0, -1, 0);
  for (Light* light : {&constant, &ranged, &spot}) light->active = 1;
  for (auto& light : *scene.lights) light->flareSize = 0;
  scene.computeActiveLights();
  renderScene(scene, 0);

  for (int i = 0; i < kMaxActiveLights; ++i) EXPECT_EQ(glIsEnabled(GL_LIGHT0 + i), i < 3) << i;
  EXPECT_FLOAT_EQ(lightValue(0, GL_CONSTANT_ATTENUATION), 0.5f);
  EXPECT_FLOAT_EQ(lightValue(0, GL_LINEAR_ATTENUATION), 0.0f);
  EXPECT_FLOAT_EQ(lightValue(0, GL_SPOT_CUTOFF), 180.0f);
  // Given under the view matrix: the eye space of a camera at (0, 0, 10).
  EXPECT_FLOAT_EQ(lightValue(0, GL_POSITION, 0), 1.0f);
  EXPECT_FLOAT_EQ(lightValue(0, GL_POSITION, 2), -7.0f);
  EXPECT_FLOAT_EQ(lightValue(1, GL_CONSTANT_ATTENUATION), 0.0f);
  EXPECT_FLOAT_EQ(lightValue(1, GL_LINEAR_ATTENUATION), 1.0f / 200.0f);
  EXPECT_FLOAT_EQ(lightValue(2, GL_SPOT_CUTOFF), 22.5f);
  EXPECT_FLOAT_EQ(lightValue(2, GL_SPOT_EXPONENT), 1.0f);
  EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
  EXPECT_EQ(integerState(GL_FRONT_FACE), GL_CCW);
  GLfloat ambient[4] = {};
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
  EXPECT_FLOAT_EQ(ambient[0] + ambient[1] + ambient[2] + ambient[3], 4.0f);
}

TEST_F(SceneRendererTest, WithoutActiveLightsMeshesAreUnlitAndEarlierLightsStay) {
  Scene scene;
  lookAtOrigin(scene);
  Mesh& mesh = addMesh(scene, square("lit", -5, -5, 5, 5, 0, {0.2f, 0.4f, 0.6f}));
  mesh.lit = 1;
  glEnable(GL_LIGHT5);
  glEnable(GL_LIGHTING);
  renderScene(scene, 0);
  expectPixel(32, 32, 51, 102, 153, 1);  // the plain diffuse colour
  EXPECT_TRUE(glIsEnabled(GL_LIGHT5));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

// ---- meshes by render pass ----------------------------------------------------------------------

TEST_F(SceneRendererTest, PassesRunInOrderWhateverTheListOrder) {
  Scene scene;
  lookAtOrigin(scene);
  auto add = [&](const char* name, std::uint8_t pass, Colour c, float opacity = 1) -> Mesh& {
    Mesh& mesh = addMesh(scene, square(name, -5, -5, 5, 5, 0, c));
    mesh.renderPass = pass;
    mesh.opacity = opacity;
    return mesh;
  };
  add("half red", 3, {1, 0, 0}, 0.5f);
  add("halving", 2, {0.5f, 0.5f, 0.5f});
  add("blue", 1, {0, 0, 1});
  add("never", 5, {1, 1, 1});
  add("hidden", 0, {1, 1, 1}).flags = kFlagHidden;
  add("green", 0, {0, 1, 0});
  renderScene(scene, 0);
  // Green, plus blue, halved, then half red over it: (0.5, 0.25, 0.25).
  expectPixel(32, 32, 128, 64, 64, 2);
  expectPixel(2, 2, 0, 0, 0, 0);
}

TEST_F(SceneRendererTest, HiddenMeshesCarryEmittersOnlyWhenThereAreParticleSystems) {
  TestClock clock;
  Scene scene;
  lookAtOrigin(scene);
  Mesh& carrier = addMesh(scene, square("carrier", -9, -9, 9, 9, 0, {1, 1, 1}));
  carrier.flags = kFlagHidden;
  carrier.addAnimation(movingTrack());  // (0, 0, 0) at frame 0 to (10, 0, 0) at frame 10
  clock.frameAt(500);
  renderScene(scene, 0.5f);
  expectVectorNear(carrier.worldPosition, 0, 0, 0);  // not computed without particle systems

  Light shape;
  shape.flareSize = 0;
  ParticleSystem spray;
  spray.addShape(&shape);
  spray.parent = &carrier;
  spray.rate = 150;  // one particle in the clock's first frame of 0.01 s
  scene.particleSystems.emplace(1, &spray);
  renderScene(scene, 0.5f);
  expectVectorNear(carrier.worldPosition, 5, 0, 0, 1e-4f);
  ASSERT_EQ(spray.liveCount, 1);
  expectVectorNear(spray.particles[0].position, 5, 0, 0, 1e-4f);
  EXPECT_GE(spray.particles[0].deathTime, 0.5f + 2 - 0.5f);  // emitted at the demo time
  EXPECT_LT(spray.particles[0].deathTime, 0.5f + 2 + 0.5f);
  expectPixel(32, 32, 0, 0, 0, 0);  // the hidden carrier itself is never drawn
}

TEST_F(SceneRendererTest, AFluidTakesOneStepEachTimeItsMeshPassDrawsIt) {
  auto pond = [](const char* name) {
    auto mesh = std::make_unique<Mesh>();
    mesh->setName(name);
    mesh->convertToFluid(10, 10);
    mesh->buildArrays();
    mesh->push(0.5f, 0.5f, 0.01f);
    return mesh;
  };
  const std::unique_ptr<Mesh> reference = pond("reference");
  const std::vector<float> start = reference->heights;
  Scene scene;
  lookAtOrigin(scene);
  Mesh& drawn = addMesh(scene, pond("drawn"));
  addMesh(scene, pond("hidden")).flags = kFlagHidden;
  addMesh(scene, pond("never")).renderPass = 5;
  auto* beam = new VolLight(4);  // its depth pass draws the fluid too, without a step
  beam->direction = Vector(0, 0, -1);
  beam->range = 100;
  addLight(scene, beam);
  for (int frame = 0; frame < 2; ++frame) {
    renderScene(scene, 0);
    reference->animateFluid(0.01f);
    EXPECT_EQ(drawn.heights, reference->heights) << frame;
    EXPECT_EQ(drawn.positions, reference->positions) << frame;
  }
  EXPECT_NE(reference->heights, start);
  EXPECT_EQ((*scene.meshes)[1]->heights, start);
  EXPECT_EQ((*scene.meshes)[2]->heights, start);
}

// ---- sky box ------------------------------------------------------------------------------------

namespace {

const char* const kFaceNames[kSkyBoxFaces] = {"data\\top",  "data\\bottom", "data\\north",
                                              "data\\west", "data\\south",  "data\\east"};

// Face f: red 40 (f + 1); green where s >= 0.5, blue where t >= 0.5.
void writeSkyTextures() {
  for (int f = 0; f < kSkyBoxFaces; ++f) {
    TestImage image(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        image.at(x, y) = {static_cast<std::uint8_t>(40 * (f + 1)),
                          static_cast<std::uint8_t>(x >= 4 ? 200 : 0),
                          static_cast<std::uint8_t>(y < 4 ? 200 : 0)};  // top row first
    std::string path = kFaceNames[f];
    path.replace(0, 5, "data/");
    writeFile(path + ".bmp", bmp24(image));
  }
}

}  // namespace

TEST_F(SceneRendererTest, SkyBoxFacesSurroundTheViewerAndMissingFacesAreSkipped) {
  writeSkyTextures();
  Scene scene;
  scene.setSkyBox(kFaceNames[0], kFaceNames[1], kFaceNames[2], kFaceNames[3], kFaceNames[4],
                  kFaceNames[5]);
  const Vector at(100, 50, 20);
  Viewer& viewer = addViewer(scene, at, at);
  // Where s and t grow on the screen when the face is seen from inside: the walls upright, the
  // top with s upwards and t to the left, the bottom with s downwards and t to the right.
  const struct {
    Vector direction;
    int sdx, sdy, tdx, tdy;  // screen steps (pixels) that raise s and t
  } faces[kSkyBoxFaces] = {
      {Vector(0, 1, -0.01f), 0, 10, -10, 0}, {Vector(0, -1, -0.01f), 0, -10, 10, 0},
      {Vector(0, 0, 1), 10, 0, 0, 10},       {Vector(-1, 0, 0), 10, 0, 0, 10},
      {Vector(0, 0, -1), 10, 0, 0, 10},      {Vector(1, 0, 0), 10, 0, 0, 10},
  };
  for (int f = 0; f < kSkyBoxFaces; ++f) {
    viewer.target = at + faces[f].direction;
    clearScreen(0, 0, 0);
    renderScene(scene, 0);
    const int red = 40 * (f + 1);
    const int c = kSide / 2;
    const auto& face = faces[f];
    expectPixel(c + face.sdx + face.tdx, c + face.sdy + face.tdy, red, 200, 200);
    expectPixel(c - face.sdx + face.tdx, c - face.sdy + face.tdy, red, 0, 200);
    expectPixel(c + face.sdx - face.tdx, c + face.sdy - face.tdy, red, 200, 0);
    expectPixel(c - face.sdx - face.tdx, c - face.sdy - face.tdy, red, 0, 0);
  }

  // Later geometry lies in front, however far it is.
  viewer.target = at + Vector(0, 0, -1);
  addMesh(scene, square("far", 90, 40, 110, 60, -80, {1, 1, 1}));
  renderScene(scene, 0);
  expectPixel(32, 32, 255, 255, 255);

  scene.skyBox[4] = -1;  // no south face
  clearScreen(0.5f, 0.5f, 0.5f);
  renderScene(scene, 0);
  expectPixel(20, 20, 128, 128, 128, 1);
  viewer.target = at + Vector(0, 0, 1);
  renderScene(scene, 0);
  expectPixel(20, 20, 120, 0, 0);  // north still draws
}

// ---- two scenes in a frame and the state left behind -------------------------------------------

TEST_F(SceneRendererTest, ASecondSceneStartsFromAClearedDepthBufferAndDrawsOverTheFirst) {
  Scene first, second;
  lookAtOrigin(first);
  lookAtOrigin(second);
  addMesh(first, square("near", -8, -8, 8, 8, 5, {1, 0, 0}));
  addMesh(second, square("far", -3, -3, 3, 3, -5, {0, 1, 0}));
  renderScene(first, 0);
  glDepthMask(GL_FALSE);  // as a flare drawn between the scenes leaves it: the clear still clears
  renderScene(second, 0);
  expectPixel(32, 32, 0, 255, 0);  // behind the first scene's square, drawn all the same
  expectPixel(32, 60, 255, 0, 0);  // the first scene's colour where the second draws nothing
}

namespace {

void expectStateLeftBehind() {
  EXPECT_EQ(integerState(GL_DEPTH_FUNC), GL_LEQUAL);
  EXPECT_TRUE(booleanState(GL_DEPTH_WRITEMASK));
  EXPECT_EQ(integerState(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(integerState(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
  for (GLenum off : {GL_ALPHA_TEST, GL_FOG, GL_STENCIL_TEST, GL_CULL_FACE, GL_TEXTURE_GEN_S,
                     GL_TEXTURE_GEN_T, GL_LIGHTING})
    EXPECT_FALSE(glIsEnabled(off)) << std::hex << off;
  GLboolean colour[4] = {};
  glGetBooleanv(GL_COLOR_WRITEMASK, colour);
  EXPECT_TRUE(colour[0] && colour[1] && colour[2] && colour[3]);
  EXPECT_EQ(integerState(GL_MATRIX_MODE), GL_PROJECTION);
  EXPECT_TRUE(isIdentity(GL_PROJECTION_MATRIX));
  EXPECT_TRUE(isIdentity(GL_MODELVIEW_MATRIX));
  EXPECT_EQ(integerState(GL_MODELVIEW_STACK_DEPTH), 1);
  EXPECT_EQ(integerState(GL_PROJECTION_STACK_DEPTH), 1);
}

}  // namespace

TEST_F(SceneRendererTest, StateLeftBehindIsTheDocumentedOne) {
  StatefulScenes scenes;
  for (Scene* scene : scenes.all()) {
    glEnable(GL_FOG);
    glEnable(GL_STENCIL_TEST);
    glMatrixMode(GL_MODELVIEW);
    renderScene(*scene, 0);
    SCOPED_TRACE(scene->name);
    expectStateLeftBehind();
  }
}
