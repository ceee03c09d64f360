#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "assets/pak.h"
#include "base/progress.h"
#include "scenes/scene_catalog.h"
#include "tests/support/gl_fixture.h"
#include "texture/texture.h"
#include "timeline/function_call.h"

namespace {

void animate(Scene*, float, void**) {}
void fade(Scene*, float, void**) {}

const SceneFunctionEntry kDemoFunctions[] = {
    {"animate", animate, 1},
    {"fade", fade, 3},
    {"fade", animate, 9},  // a repeated name: the first one counts, as in the scene
};
const SceneTable kDemoTable = {"SceneDemo", kDemoFunctions};
const SceneTable kEmptyTable = {"SceneEmpty", {}};
const SceneTable* const kCatalog[] = {&kDemoTable, &kEmptyTable, nullptr};

}  // namespace

using SceneCatalogTest = ScratchDirTest;

TEST_F(SceneCatalogTest, AConstructorRegistersItsTableInOrder) {
  Scene scene;
  registerSceneTable(scene, kDemoTable);
  EXPECT_STREQ(scene.name, "SceneDemo");
  ASSERT_EQ(scene.fCount, 3);
  EXPECT_STREQ(scene.functionNames[1], "fade");
  EXPECT_EQ(scene.functions[1], &fade);
  EXPECT_EQ(scene.findFunction("fade"), &fade);
}

TEST_F(SceneCatalogTest, CheckTellsWhatKeepsThePlayerFromBindingACall) {
  const struct {
    const char* scene;
    const char* function;
    int count;
    std::string problem;
  } cases[] = {
      {"SceneDemo", "animate", 1, ""},
      {"SceneDemo", "animate", 0, ""},
      {"SceneDemo", "fade", 3, ""},
      {"SceneDemo", "fade", 4, "SceneDemo.fade gets 4 parameters but reads 3"},
      {"SceneDemo", "Fade", 1, "scene SceneDemo registers no function Fade"},
      {"scenedemo", "fade", 1, "scene scenedemo is not registered by the player"},
      {"SceneEmpty", "animate", 0, "scene SceneEmpty registers no function animate"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(checkSceneCall(kCatalog, c.scene, c.function, c.count), c.problem)
        << c.scene << "." << c.function;
}

// Guards every table added to the player's catalog: what the checker reads must be what the
// scene can hold, or the checker would pass calls the player then fails to bind.
TEST_F(SceneCatalogTest, ThePlayersTablesFitTheSceneRecord) {
  const SceneTable* const* catalog = sceneCatalog();
  ASSERT_NE(catalog, nullptr);
  std::set<std::string> names;
  for (; *catalog; ++catalog) {
    const SceneTable& table = **catalog;
    EXPECT_LT(std::strlen(table.sceneName), static_cast<std::size_t>(kSceneNameSize));
    EXPECT_TRUE(names.insert(table.sceneName).second) << table.sceneName;
    EXPECT_LE(table.functions.size(), static_cast<std::size_t>(kMaxSceneFunctions));
    for (const SceneFunctionEntry& entry : table.functions) {
      EXPECT_LT(std::strlen(entry.name), static_cast<std::size_t>(kSceneNameSize)) << entry.name;
      EXPECT_NE(entry.function, nullptr) << entry.name;
      EXPECT_GE(entry.parameterCount, 0) << entry.name;
      EXPECT_LE(entry.parameterCount, 9) << entry.name;
    }
  }
}

// ---- the player's catalog over the generated show -------------------------------------------

namespace {

// The construction order the show is designed for; the catalog holds these scenes, in this
// order, as far as they exist.
const char* const kDesignedOrder[] = {
    "SceneHelper",         "SceneIntroBox",  "SceneWater",          "SceneFetus",
    "SceneAlien",          "SceneSkull",     "SceneHell",           "SceneLayerParticles",
    "SceneLayerWide",      "SceneLayerRotCubes", "SceneOuttro",     "SceneLayerWobbel",
    "SceneLayerRays",
};

// A value a part could hand the function: a number, or the characters of a string.
using SampleValue = std::variant<float, std::string>;

// Values for every registered function that make it take all its paths (alpha above 0, at least
// one layer, ...), with names the generated show holds. A scene added to the catalog adds its
// functions here.
const std::map<std::string, std::vector<SampleValue>> kSamples = {
    {"SceneHelper.drawBitmap", {"data\\zun01", -1.f, -1.f, 1.f, 1.f, 1.f, 1.f, 1.f, 0.f}},
    {"SceneHelper.drawBitmapRepeat", {"data\\bars", -1.f, -1.f, 1.f, 1.f, 2.f, 2.f, 1.f, 1.f}},
    {"SceneHelper.drawBitmapWave", {"data\\bars", -1.f, -1.f, 1.f, 1.f, 1.f, .1f, 1.f, 2.f}},
    {"SceneHelper.fadeScreen", {1.f, 0.f, 0.f, 1.f}},
    {"SceneHelper.drawMovie", {"data\\film", -1.f, -1.f, 1.f, 1.f, 1.f, 16.f, 12.f, 1.f}},
    {"SceneHelper.setViewport", {-1.f, -1.f, 2.f, 2.f}},
    {"SceneHelper.drawNoise", {"data\\bars", .1f, .1f, 1.f, 1.f, .5f, .1f, 1.f, 1.33f}},
    {"SceneHelper.drawZunLogo", {"data\\presents01", 0.f, 0.f, .5f, .5f, 1.f, 2.f, 1.1f, .5f}},
    {"SceneWater.animate", {0.f}},
    {"SceneWater.setAnimationState", {"WaterAlien", .5f}},
    {"SceneWater.setRay", {.5f, 20.f, .2f, .05f, .5f}},
    {"SceneSkull.animate", {0.f}},
    {"SceneSkull.setLights", {1.f, 1.f, 1.f, .5f, .2f}},
    {"SceneSkull.setSparkRate", {50.f}},
    {"SceneSkull.setLaser", {"rock", 50.f}},
    {"SceneSkull.setLaserOpacity", {.8f, .8f}},
    {"SceneSkull.setParticleCount", {0.f, 20.f}},
    {"SceneSkull.killCrow", {1.f}},
    {"SceneSkull.setAnimationState", {"crow01", .5f}},
};

}  // namespace

TEST_F(SceneCatalogTest, TheScenesComeInTheDesignedOrderSceneHelperFirst) {
  const SceneTable* const* catalog = sceneCatalog();
  std::vector<std::string> names;
  for (; *catalog; ++catalog) names.push_back((*catalog)->sceneName);
  ASSERT_EQ(names.size(), static_cast<std::size_t>(kSceneCount));
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names[0], "SceneHelper");
  std::size_t next = 0;  // where the next catalog name may appear in the designed order
  for (const std::string& name : names) {
    const auto* at = std::find(std::begin(kDesignedOrder) + next, std::end(kDesignedOrder), name);
    ASSERT_NE(at, std::end(kDesignedOrder)) << name << " is out of the designed order";
    next = static_cast<std::size_t>(at - std::begin(kDesignedOrder)) + 1;
  }
  EXPECT_EQ(kLoadingSteps, kSceneCount + 2);
}

// Each scene is constructed as the start-up does (its "Loading" step, its data from the show's
// archive), and every function it registers gets exactly its declared count of values with null
// after them: a function that reads one more would read through a null pointer.
TEST_F(SceneCatalogTest, EverySceneBuildsFromItsTableAndEachFunctionReadsItsDeclaredCount) {
  std::filesystem::copy_file(std::filesystem::path(ZUN_BINARY_DIR) / "play" / "zun.pak",
                             dir / "zun.pak");
  pakInit("zun.pak");
  textureManagerReset();
  progressReset();
  openTestWindow();
  setUp2D(64, 64);
  for (const SceneTable* const* catalog = sceneCatalog(); *catalog; ++catalog) {
    const SceneTable& table = **catalog;
    SCOPED_TRACE(table.sceneName);
    const int step = progressStep();
    ASSERT_NE(table.construct, nullptr);
    ASSERT_NE(table.destroy, nullptr);
    Scene* scene = table.construct();
    ASSERT_NE(scene, nullptr);
    scene->prepareStrips(0);  // as the start-up does before any part runs
    EXPECT_STREQ(scene->name, table.sceneName);
    EXPECT_EQ(progressStep(), step + 1);
    EXPECT_EQ(std::string(progressText()), std::string("Loading ") + table.sceneName);
    ASSERT_EQ(scene->fCount, static_cast<int>(table.functions.size()));
    for (int i = 0; i < scene->fCount; ++i) {
      const SceneFunctionEntry& entry = table.functions[static_cast<std::size_t>(i)];
      EXPECT_STREQ(scene->functionNames[i], entry.name);
      EXPECT_EQ(scene->functions[i], entry.function);
      EXPECT_EQ(scene->parameterCounts[i], entry.parameterCount);
      const std::string key = std::string(table.sceneName) + "." + entry.name;
      const auto sample = kSamples.find(key);
      if (sample == kSamples.end()) {
        ADD_FAILURE() << "no sample values for " << key;
        continue;
      }
      const std::vector<SampleValue>& values = sample->second;
      ASSERT_EQ(values.size(), static_cast<std::size_t>(entry.parameterCount)) << key;
      std::vector<SampleValue> held = values;  // the function gets pointers into these
      void* pointers[kMaxCallValues] = {};
      for (std::size_t k = 0; k < held.size(); ++k)
        pointers[k] = std::holds_alternative<float>(held[k])
                          ? static_cast<void*>(&std::get<float>(held[k]))
                          : static_cast<void*>(std::get<std::string>(held[k]).data());
      entry.function(scene, 0.5f, pointers);
      EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << key;
    }
    table.destroy(scene);
  }
  pakExit();
}
