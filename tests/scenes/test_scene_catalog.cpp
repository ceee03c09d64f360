#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "scenes/scene_catalog.h"
#include "tests/support/test_support.h"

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
