// The bundled show's scene file with the strip cache option, from a folder that holds only the
// archive: a first start builds every mesh's strips and writes data\<scene>.kvf as a loose
// file, the next start reads it, and a damaged cache is built and written again.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "assets/pak.h"
#include "assets/zip_stream.h"
#include "base/report.h"
#include "scene/mesh.h"
#include "scene/scene.h"
#include "scenefile/scene_loader.h"
#include "tests/content/show_tree.h"
#include "tests/support/test_support.h"
#include "texture/texture.h"

namespace {

constexpr const char* kCache = "data/SceneDemo.kvf";

class ShowStripCacheTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    std::filesystem::copy_file(kPlayDir / "zun.pak", dir / "zun.pak");
    setShowStats(true);
  }
  // One start of a scene that plays data\demo: its file loaded, its meshes prepared with the
  // strip cache on. Returns what the start logged.
  std::string start(std::unique_ptr<Scene>& scene) {
    std::filesystem::remove("Demo.log");
    textureManagerReset();
    sceneFileReset();
    zipStreamReset();
    pakInit("zun.pak");
    scene = std::make_unique<Scene>();
    scene->setName("SceneDemo");
    load3DScene("data\\demo", scene.get());
    scene->prepareStrips(1);
    pakExit();
    return readFile("Demo.log");
  }
};

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

TEST_F(ShowStripCacheTest, TheFirstStartWritesTheCacheTheNextReadsItADamagedOneIsRebuilt) {
  std::unique_ptr<Scene> first, second, third;
  const std::string built = start(first);
  EXPECT_TRUE(contains(built, "strip cache data\\SceneDemo.kvf not found, building the strips\n"))
      << built;
  EXPECT_TRUE(contains(built, "mesh Box ")) << built;
  EXPECT_TRUE(contains(built, "strip cache data\\SceneDemo.kvf written\n")) << built;
  const std::string file = readFile(kCache);
  ASSERT_FALSE(file.empty());
  int meshesWithFaces = 0;
  for (const auto& mesh : *first->meshes) {
    if (mesh->faces.empty()) continue;
    ++meshesWithFaces;
    ASSERT_TRUE(mesh->fans && mesh->strips && mesh->solos) << mesh->name;
    EXPECT_GT(mesh->fanCount + mesh->stripCount + mesh->soloCount, 0u) << mesh->name;
  }
  EXPECT_GE(meshesWithFaces, 2);

  const std::string read = start(second);
  EXPECT_TRUE(contains(read, "strip cache data\\SceneDemo.kvf read\n")) << read;
  EXPECT_FALSE(contains(read, " fans ")) << read;
  EXPECT_EQ(readFile(kCache), file);
  for (std::size_t m = 0; m < first->meshes->size(); ++m) {
    const Mesh& a = *(*first->meshes)[m];
    const Mesh& b = *(*second->meshes)[m];
    if (a.faces.empty()) continue;
    EXPECT_EQ(a.fans, b.fans) << a.name;
    EXPECT_EQ(a.strips, b.strips) << a.name;
    EXPECT_EQ(a.solos, b.solos) << a.name;
    EXPECT_EQ(a.stripCullBack, b.stripCullBack) << a.name;
  }

  writeFile(kCache, file.substr(0, file.size() / 2));
  const std::string rebuilt = start(third);
  EXPECT_TRUE(contains(rebuilt, "strip cache data\\SceneDemo.kvf does not fit scene SceneDemo ("))
      << rebuilt;
  EXPECT_TRUE(contains(rebuilt, "strip cache data\\SceneDemo.kvf written\n")) << rebuilt;
  EXPECT_EQ(readFile(kCache), file);
}
