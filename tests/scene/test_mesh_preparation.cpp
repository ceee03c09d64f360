/*
 * Checks what preparing a scene does to its meshes when the strip cache option is off: old strip
 * data is dropped, no cache file is touched, and face corners hand their texture coordinates to
 * the vertices. The fixture works in a scratch directory with the log switched on and the pak
 * opened, and closes the pak before the directory is torn down.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "assets/pak.h"
#include "base/report.h"
#include "scene/scene.h"
#include "tests/scene/strip_test_support.h"
#include "tests/support/test_support.h"

namespace {

class MeshPreparationTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    // With statistics on, a missing Demo.log shows that no logged work took place.
    setShowStats(true);
    pakInit("zun.pak");
  }
  void TearDown() override {
    pakExit();
    ScratchDirTest::TearDown();
  }
};

}  // namespace

TEST_F(MeshPreparationTest, WithoutTheCacheOptionMeshesDrawTheirTriangleLists) {
  // Stands where the scene's cache file would be; unchanged text and an empty stderr show that it
  // was left alone.
  writeFile("data/ScenePlain.kvf", "not read");
  Scene scene;
  scene.setName("ScenePlain");
  scene.meshes.emplace();
  scene.meshes->push_back(std::make_unique<Mesh>());
  Mesh& mesh = *scene.meshes->back();
  makeGrid(mesh, 3, 2);
  mesh.fans.emplace();  // whatever was there before
  mesh.strips.emplace();
  mesh.solos.emplace();
  mesh.stripCount = 2;
  testing::internal::CaptureStderr();
  scene.prepareStrips(0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // no warning
  EXPECT_FALSE(mesh.fans || mesh.strips || mesh.solos);
  EXPECT_EQ(mesh.stripCount, 0u);
  // A 3 by 2 grid has 4 * 3 = 12 vertices and 3 * 2 * 2 = 12 triangles, so both arrays happen to
  // hold 36 elements.
  EXPECT_EQ(mesh.positions.size(), 3u * 12u);
  EXPECT_EQ(mesh.triangles.size(), 3u * 12u);
  EXPECT_EQ(readFile("data/ScenePlain.kvf"), "not read");
  EXPECT_FALSE(std::filesystem::exists("Demo.log"));  // nothing read, built or written

  Scene flat;  // a 2D scene: no mesh list, nothing to prepare even with the option
  flat.setName("SceneFlat");
  testing::internal::CaptureStderr();
  flat.prepareStrips(1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(flat.meshes);
  EXPECT_FALSE(std::filesystem::exists("data/SceneFlat.kvf"));
}

TEST_F(MeshPreparationTest, FaceCornersGiveTheirVerticesTextureCoordinates) {
  Scene scene;
  scene.meshes.emplace();
  scene.meshes->push_back(std::make_unique<Mesh>());
  Mesh& mesh = *scene.meshes->back();
  mesh.vertices.resize(4);
  mesh.vertices[3].u = 0.7f;
  mesh.vertices[3].v = 0.8f;
  mesh.textureVertices = {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}};
  setFaces(mesh, {{0, 1, 2}, {2, 1, 3}});
  // Faces are applied in order. Vertex 1 first gets entry 1 from face 0, then entry 0 from face 1,
  // and ends at (0.1, 0.2); vertex 2 ends with entry 2 in the same way.
  mesh.faces[0].textureIndices[0] = 0, mesh.faces[0].textureIndices[1] = 1;
  mesh.faces[0].textureIndices[2] = 1;
  mesh.faces[1].textureIndices[0] = 2, mesh.faces[1].textureIndices[1] = 0;
  mesh.faces[1].textureIndices[2] = -1;  // vertex 3 keeps its own
  scene.prepareStrips(0);
  const float expected[4][2] = {{0.1f, 0.2f}, {0.1f, 0.2f}, {0.5f, 0.6f}, {0.7f, 0.8f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(mesh.vertices[i].u, expected[i][0]) << i;  // the later face decides
    EXPECT_FLOAT_EQ(mesh.vertices[i].v, expected[i][1]) << i;
  }
}
