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
#include "base/gl_capabilities.h"
#include "base/progress.h"
#include "base/text.h"
#include "scene/light.h"
#include "scene/mesh.h"
#include "scene/viewer.h"
#include "scenefile/scene_loader.h"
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
    {"SceneIntroBox.animate", {}},
    {"SceneIntroBox.setAnimationState", {"top", .5f}},
    {"SceneIntroBox.setParticleCount", {40.f}},
    {"SceneIntroBox.setZunFog", {1.f, .5f, .5f, .5f, 1.f, 2.f, 3.f, 4.f}},
    {"SceneIntroBox.reverseSmoke", {}},
    {"SceneIntroBox.showZun", {.5f}},
    {"SceneFetus.animate", {1.f}},
    {"SceneFetus.explode", {2.5f, 1.f}},
    {"SceneFetus.setParticleCount", {30.f}},
    {"SceneFetus.setSkinColor", {1.f, .8f, .8f, .5f}},
    {"SceneFetus.setAlarmLight", {1.f}},
    {"SceneFetus.setAnimationState", {"door", .5f}},
    {"SceneFetus.morphHose", {.25f}},
    {"SceneAlien.animate", {0.f}},
    {"SceneHell.animate", {1.f}},
    {"SceneLayerParticles.animate", {1.f, 12.7f, 10.f, 0.f, 5.f, 0.f, 1.f}},
    {"SceneLayerParticles.loadFlare", {"data\\flare_particle"}},
    {"SceneLayerWide.animate", {1.f, .3f, .2f, .1f, 1.f}},
    {"SceneLayerRotCubes.animate", {1.f, 60.f, 1.f}},
    {"SceneLayerWobbel.animate", {1.f, 1.f, 2.f, 1.f, 3.f, .5f, 1.f, 1.f, 1.f}},
    {"SceneLayerRays.animate", {1.f, .9f, .7f, .5f, .6f, 2.f}},
    {"SceneOuttro.drawScroller", {.5f, -.5f, 1.f, .1f, .5f, .1f, -.5f}},
    {"SceneOuttro.preloadFont", {"data\\scrollfont"}},
    {"SceneOuttro.preloadText", {"data\\scroller.txt"}},
    {"SceneOuttro.showCopperBars", {8.f, .3f, 1.f, .5f, 1.6f, .6f, 1.f, .5f, .2f}},
    {"SceneOuttro.showVectorBalls", {12.f, .1f, 300.f, 60.f, .05f}},
    {"SceneOuttro.preloadVectorBalls", {"data\\balls_knot.ase"}},
    {"SceneOuttro.drawStars", {.1f, 0.f, .5f}},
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

// Functions that others of their scene need to have run first (in this order): the scroller
// draws a loaded font and text, the balls are a loaded file.
const std::map<std::string, std::vector<std::string>> kRunFirst = {
    {"SceneOuttro", {"preloadFont", "preloadText", "preloadVectorBalls"}},
};

// A mesh draw unlocks the vertex arrays before it locks its own, so the first draw of a run
// finds nothing locked and OpenGL reports an invalid operation; in the player every later frame
// finds the arrays of the frame before. Locking some arrays first gives the scenes that state.
void lockSomeArrays() {
  if (!hasCompiledVertexArrays()) return;
  static const float point[3] = {0, 0, 0};
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, point);
  lockArraysEntry()(0, 1);
}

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
  lockSomeArrays();
  for (const SceneTable* const* catalog = sceneCatalog(); *catalog; ++catalog) {
    const SceneTable& table = **catalog;
    SCOPED_TRACE(table.sceneName);
    const int step = progressStep();
    ASSERT_NE(table.construct, nullptr);
    ASSERT_NE(table.destroy, nullptr);
    Scene* scene = table.construct();
    ASSERT_NE(scene, nullptr);
    EXPECT_STREQ(scene->name, table.sceneName);
    EXPECT_EQ(progressStep(), step + 1);
    EXPECT_EQ(std::string(progressText()), std::string("Loading ") + table.sceneName);
    ASSERT_EQ(scene->fCount, static_cast<int>(table.functions.size()));
    scene->prepareStrips(0);
    std::vector<const SceneFunctionEntry*> order;
    if (const auto first = kRunFirst.find(table.sceneName); first != kRunFirst.end())
      for (const std::string& name : first->second)
        order.push_back(findSceneFunction(table, name.c_str()));
    for (const SceneFunctionEntry& entry : table.functions) order.push_back(&entry);
    for (int i = 0; i < scene->fCount; ++i) {
      const SceneFunctionEntry& entry = table.functions[static_cast<std::size_t>(i)];
      EXPECT_STREQ(scene->functionNames[i], entry.name);
      EXPECT_EQ(scene->functions[i], entry.function);
      EXPECT_EQ(scene->parameterCounts[i], entry.parameterCount);
    }
    for (const SceneFunctionEntry* listed : order) {
      ASSERT_NE(listed, nullptr);
      const SceneFunctionEntry& entry = *listed;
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

// What each scene says it needs from the show's files is in the generated show: its scene
// file, every object its code looks up there, and the viewers it draws through.
TEST_F(SceneCatalogTest, TheGeneratedShowHoldsWhatEachSceneSaysItNeeds) {
  std::filesystem::copy_file(std::filesystem::path(ZUN_BINARY_DIR) / "play" / "zun.pak",
                             dir / "zun.pak");
  pakInit("zun.pak");
  textureManagerReset();
  openTestWindow();
  int files = 0;
  for (const SceneTable* const* catalog = sceneCatalog(); *catalog; ++catalog) {
    const SceneDataNeeds& needs = (*catalog)->needs;
    if (!needs.sceneFile) continue;
    SCOPED_TRACE(needs.sceneFile);
    Scene scene;
    load3DScene(needs.sceneFile, &scene);
    ++files;
    auto named = [](const auto& list, const char* name) {
      return list && std::any_of(list->begin(), list->end(),
                                 [&](const auto& o) { return equalsIgnoringCase(o->name, name); });
    };
    for (const char* object : needs.objects)
      EXPECT_TRUE(named(scene.meshes, object) || named(scene.lights, object)) << object;
    ASSERT_TRUE(scene.viewers);
    EXPECT_GE(scene.viewers->size(), static_cast<std::size_t>(needs.viewers));
    EXPECT_GE(scene.lights->size(), static_cast<std::size_t>(needs.lights));
    EXPECT_GE(scene.meshes->size(), static_cast<std::size_t>(needs.meshes));
  }
  EXPECT_GE(files, 1);
  pakExit();
}
