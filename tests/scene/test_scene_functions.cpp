/*
 * Checks the scene's table of named functions and the cutting of long names. Functions are
 * registered under a name and looked up by exact match, with the earliest entry winning, and the
 * table holds forty.
 */
#include <gtest/gtest.h>

#include <string>

#include "scene/scene.h"
#include "tests/support/test_support.h"

namespace {
// Both bodies are empty because the tests compare only the addresses and never call them.
void first(Scene*, float, void**) {}
void second(Scene*, float, void**) {}
}  // namespace

using SceneFunctionTest = ScratchDirTest;

TEST_F(SceneFunctionTest, FindsRegisteredFunctionsExactlyAndTheFirstOfTwins) {
  Scene scene;
  scene.setName("SceneTest");
  scene.registerFunction(first, "animate");
  scene.registerFunction(second, "animate");
  scene.registerFunction(second, "other");
  EXPECT_EQ(scene.findFunction("animate"), &first);
  EXPECT_EQ(scene.findFunction("other"), &second);
  EXPECT_EQ(scene.findFunction("Animate"), nullptr);  // function names are case-sensitive
  EXPECT_EQ(scene.findFunction("missing"), nullptr);
}

TEST_F(SceneFunctionTest, FortyFunctionsFitAndTheFortyFirstIsFatal) {
  Scene scene;
  scene.setName("SceneFull");
  // Each name is a temporary string that is gone after the call, so finding f39 later needs a copy
  // of it.
  for (int i = 0; i < 40; ++i) scene.registerFunction(first, ("f" + std::to_string(i)).c_str());
  EXPECT_EQ(scene.fCount, 40);
  EXPECT_EQ(scene.findFunction("f39"), &first);
  EXPECT_EXIT(scene.registerFunction(first, "f40"), ::testing::ExitedWithCode(255),
              "fCount exceeds 40 in scene SceneFull");
}

TEST_F(SceneFunctionTest, NamesAreCutToTheirField) {
  Scene scene;
  scene.setName("SceneWithAVeryLongNameThatDoesNotFitItsField");
  // 31 characters remain.
  EXPECT_EQ(std::string(scene.name), "SceneWithAVeryLongNameThatDoesN");
}
