// Scene text and its twin agree: the text is read while it is converted to a twin (.kv3), then
// the twin is read into a second scene, which must equal the first field by field. A text that
// loads must give a twin that loads.

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_scenes.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/scene_compare.h"
#include "scene/scene.h"
#include "scenefile/scene_loader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  enterScratchFolder("twin");
  writeSceneTextures();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  resetEngine();
  std::remove("data/fuzz.kv3");
  writeBytes("data/fuzz.ase", data, size);
  Scene text;
  text.setName("FuzzScene");
  try {
    loadSceneText("data\\fuzz.ase", &text, "data\\fuzz.kv3");
  } catch (const FatalError&) {
    return 0;
  }
  resetEngine();
  Scene twin;
  twin.setName("FuzzScene");
  try {
    loadSceneTwin("data\\fuzz.kv3", &twin);
  } catch (const FatalError& error) {
    disagree("the text loads, its twin does not: %s", error.text.c_str());
  }
  const std::string difference = sceneDifference(text, twin);
  if (!difference.empty()) disagree("text and twin differ: %s", difference.c_str());
  return 0;
}
