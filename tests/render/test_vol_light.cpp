#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <utility>
#include <vector>

#include "base/report.h"
#include "render/scene_renderer.h"
#include "render/vol_light.h"
#include "tests/render/render_test_support.h"
#include "tests/scene/track_test_support.h"
#include "tests/support/vector_expect.h"

using namespace render_test;

namespace {

class VolLightTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    lightReset();
  }
};

std::vector<std::pair<unsigned, unsigned>> pathOf(unsigned n) {
  std::vector<std::pair<unsigned, unsigned>> path;
  for (const GridStep& step : zigZagPath(n)) path.emplace_back(step.row, step.column);
  return path;
}

Vector beamVertex(const VolLight& light, std::uint32_t index) {
  const float* p = &light.beamMesh->positions[3 * index];
  return Vector(p[0], p[1], p[2]);
}

// A light at the origin looking down -z: range 100, cone 90 degrees, so the far square spans
// -100 to 100 on x and y.
void aimDown(VolLight& light) {
  light.direction = Vector(0, 0, -1);
  light.range = 100;
  light.coneAngle = 90;
}

}  // namespace

TEST_F(VolLightTest, ZigZagPathStartsDownwardsAndVisitsEveryVertexOnce) {
  using Path = std::vector<std::pair<unsigned, unsigned>>;
  EXPECT_EQ(pathOf(2), (Path{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
  EXPECT_EQ(pathOf(3),
            (Path{{0, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 1}, {2, 0}, {2, 1}, {1, 2}, {2, 2}}));
  const Path path = pathOf(32);
  ASSERT_EQ(path.size(), 1024u);
  EXPECT_EQ(std::set(path.begin(), path.end()).size(), 1024u);
  for (std::size_t k = 1; k < path.size(); ++k) {  // every step moves to a neighbouring vertex
    const int dr = int(path[k].first) - int(path[k - 1].first);
    const int dc = int(path[k].second) - int(path[k - 1].second);
    EXPECT_TRUE(std::abs(dr) <= 1 && std::abs(dc) <= 1) << k;
  }
  EXPECT_EQ(path.back(), (std::pair<unsigned, unsigned>{31, 31}));
}

TEST_F(VolLightTest, BeamMeshIsAFanFromTheApex) {
  VolLight small(2, "Spot01");
  const Mesh& fan = *small.beamMesh;
  EXPECT_STREQ(fan.name, "Spot01.beams");
  EXPECT_EQ(fan.triangles, (std::vector<std::uint32_t>{4, 0, 2, 4, 2, 1, 4, 1, 3}));
  EXPECT_EQ(fan.texCoords, (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
  EXPECT_EQ(small.type, kObjectVolLight);
  EXPECT_EQ(small.depthMap, std::vector<float>(4, 0.0f));

  VolLight light(32);
  const Mesh& mesh = *light.beamMesh;
  EXPECT_EQ(mesh.vertexCount, 1025u);
  EXPECT_EQ(mesh.faceCount, 1023u);
  EXPECT_EQ(mesh.triangles.size(), 3u * 1023);
  EXPECT_EQ(mesh.positions.size(), 3u * 1025);
  EXPECT_EQ(mesh.normals, std::vector<float>(3 * 1025, 0.0f));
  EXPECT_FLOAT_EQ(mesh.opacity, 0.053125f);
  EXPECT_EQ(mesh.renderPass, 1);
  EXPECT_EQ(mesh.twoSided, 1);
  EXPECT_EQ(mesh.flags & kFlagHidden, 0);
  EXPECT_EQ(light.depthMapSize(), 32u);
}

TEST_F(VolLightTest, ResolutionBelowTwoIsFatal) {
  for (std::uint32_t n : {0u, 1u})
    EXPECT_EXIT(
        VolLight light(n, "Spot01"), ::testing::ExitedWithCode(255),
        "VolLight Spot01: depth map resolution " + std::to_string(n) + ", at least 2 needed");
}

TEST_F(VolLightTest, NothingInTheConePutsTheGridOnTheFarSquare) {
  VolLight light(3);
  aimDown(light);
  light.position = Vector(1, 2, 3);
  light.depthMap.assign(9, 1.0f);
  light.updateBeams(1.0f);
  // Row 0 towards the top of the depth view (+y here), column 0 to its left.
  expectVectorNear(beamVertex(light, 0), 1 - 100, 2 + 100, 3 - 100, 1e-3f);
  expectVectorNear(beamVertex(light, 4), 1, 2, 3 - 100, 1e-3f);
  expectVectorNear(beamVertex(light, 8), 1 + 100, 2 - 100, 3 - 100, 1e-3f);
  expectVectorNear(beamVertex(light, 9), 1, 2, 3);  // the apex stays at the light
}

TEST_F(VolLightTest, DepthZeroLiesOnTheNearPlaneAndRowZeroReadsTheTopRow) {
  VolLight light(3);
  aimDown(light);
  light.depthMap.assign(9, 1.0f);
  for (int j = 0; j < 3; ++j) light.depthMap[6 + j] = 0.0f;  // the top row, stored last
  light.updateBeams(1.0f);
  expectVectorNear(beamVertex(light, 0), -1, 1, -1, 1e-5f);  // t = 1 / R
  expectVectorNear(beamVertex(light, 1), 0, 1, -1, 1e-5f);
  expectVectorNear(beamVertex(light, 3), -100, 0, -100, 1e-3f);
}

TEST_F(VolLightTest, DepthViewLooksAlongTheDirection) {
  VolLight light(2);
  light.position = Vector(1, 0, 0);
  light.direction = Vector(3, 0, 0);  // any length
  expectVectorNear(light.depthViewMatrix().transform(Vector(4, 0, 0)), 0, 0, -3, 1e-5f);
  light.direction = Vector(0, 0, -2);
  expectVectorNear(light.depthViewMatrix().transform(Vector(1, 1, -5)), 0, 1, -5, 1e-5f);
}

TEST_F(VolLightTest, ConversionKeepsPlacementAndTracksAndDestroysTheLight) {
  LightPtr light(new Light);
  light->setName("VolumLight");
  light->position = Vector(1, 2, 3);
  light->direction = Vector(0, -1, 0);
  light->range = 50;
  light->coneAngle = 30;
  light->intensity = 0;  // not carried: the volumetric light starts from the defaults
  light->addAnimation(movingTrack());
  light->setTargetTrack(movingTrack());
  setShowStats(true);
  std::vector<LightPtr> lights;
  lights.push_back(convertToVolLight(std::move(light), 4));
  EXPECT_EQ(readFile("Demo.log"),
            "  destroying light VolumLight\n    destroying anim\n    destroying anim\n");
  auto& vol = static_cast<VolLight&>(*lights[0]);
  EXPECT_EQ(vol.type, kObjectVolLight);
  EXPECT_STREQ(vol.name, "VolumLight");
  EXPECT_STREQ(vol.beamMesh->name, "VolumLight.beams");
  expectVectorNear(vol.position, 1, 2, 3);
  expectVectorNear(vol.direction, 0, -1, 0);
  EXPECT_EQ(vol.range, 50);
  EXPECT_EQ(vol.coneAngle, 30);
  EXPECT_EQ(vol.intensity, 1);
  ASSERT_NE(vol.track(kTrackPosition), nullptr);
  ASSERT_NE(vol.targetTrack, nullptr);
  EXPECT_EQ(vol.depthMapSize(), 4u);

  std::remove("Demo.log");
  lights.clear();  // through the light list's deleter
  EXPECT_EQ(readFile("Demo.log"),
            "  destroying VolLight VolumLight\n  destroying mesh VolumLight.beams\n"
            "  destroying light VolumLight\n    destroying anim\n    destroying anim\n");
}

// ---- in a real context -------------------------------------------------------------------------

namespace {

constexpr int kSide = 64;

class VolLightGLTest : public GlTest {
 protected:
  VolLightGLTest() : GlTest(kSide, kSide) {}
  void SetUp() override {
    GlTest::SetUp();
    lightReset();
  }
};

// A volumetric light at the origin looking down -z with an 8 x 8 map.
VolLight& addVolLight(Scene& scene, const Vector& direction = Vector(0, 0, -1)) {
  auto* light = new VolLight(8, "Beam");
  aimDown(*light);
  light->direction = direction;
  return static_cast<VolLight&>(addLight(scene, light));
}

}  // namespace

TEST_F(VolLightGLTest, DepthPassReadsTheOccluderBackAndTheBeamsStopThere) {
  Scene scene;
  // Looking away from the cone: the main pass draws nothing in the picture.
  addViewer(scene, Vector(0, 0, 0), Vector(0, 0, 5));
  // The left half of the cone is blocked at distance 10.
  addMesh(scene, square("wall", -50, -50, 0, 50, -10, {0, 1, 0}));
  VolLight& light = addVolLight(scene);
  renderScene(scene, 0);

  const float blocked = (1.0f - 0.1f) / (1.0f - 0.01f);  // eye depth 10 between planes 1 and 100
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 8; ++column)
      EXPECT_NEAR(light.depthMap[row * 8 + column], column < 4 ? blocked : 1.0f, 1e-3f)
          << row << "," << column;
  // Grid column 0 ends on the wall, column 7 at the end of the cone.
  expectVectorNear(beamVertex(light, 0), -10, 10, -10, 0.05f);
  expectVectorNear(beamVertex(light, 7), 100, 100, -100, 0.5f);
  // Colour writes were off in the depth pass: the lower left corner stays black.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) expectPixel(x, y, 0, 0, 0, 0);
  EXPECT_TRUE(booleanState(GL_COLOR_WRITEMASK));
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], kSide);
  EXPECT_EQ(viewport[3], kSide);
  // The main pass started from a cleared depth buffer.
  float depth = 0;
  glReadPixels(kSide / 2, kSide / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  EXPECT_EQ(depth, 1.0f);
}

TEST_F(VolLightGLTest, EachLightsDepthMapHoldsOnlyItsOwnView) {
  Scene scene;
  addViewer(scene, Vector(0, 0, 0), Vector(0, 0, 5));
  addMesh(scene, square("wall", -50, -50, 50, 50, -10, {0, 1, 0}));
  VolLight& first = addVolLight(scene);
  VolLight& second = addVolLight(scene, Vector(0, 0, 1));  // sees nothing
  renderScene(scene, 0);
  EXPECT_NEAR(first.depthMap[27], (1.0f - 0.1f) / (1.0f - 0.01f), 1e-3f);
  EXPECT_EQ(second.depthMap, std::vector<float>(64, 1.0f));
}

TEST_F(VolLightGLTest, BeamsAreDrawnAdditivelyWhereTheConeIsOpen) {
  Scene scene;
  // Looking at the cone from the side, from far enough to see it whole.
  addViewer(scene, Vector(300, 0, -50), Vector(0, 0, -50));
  VolLight& light = addVolLight(scene);
  light.coneAngle = 20;
  clearScreen(0.2f, 0.2f, 0.2f);
  renderScene(scene, 0);
  // The untextured fan adds its white at opacity 1.7 / 8 where it covers the picture.
  const Pixel inside = readPixel(kSide / 2, kSide / 2);
  EXPECT_GT(inside.r, 51 + 20) << show(inside);
  EXPECT_EQ(inside.r, inside.b);
  expectPixel(kSide / 2, kSide - 2, 51, 51, 51);        // above the cone: the grey stays
  EXPECT_EQ(integerState(GL_BLEND_SRC), GL_SRC_ALPHA);  // restored after the additive beams
  EXPECT_EQ(integerState(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
}
