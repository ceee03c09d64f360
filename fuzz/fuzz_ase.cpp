// Scene text (.ase) through the player's scene loader, without writing a twin.

#include <cstdint>

#include "fuzz/fuzz_scenes.h"
#include "fuzz/fuzz_support.h"
#include "scene/scene.h"
#include "scenefile/scene_loader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  enterScratchFolder("ase");
  writeSceneTextures();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  resetEngine();
  writeBytes("data/fuzz.ase", data, size);
  try {
    Scene scene;
    scene.setName("FuzzScene");
    loadSceneText("data\\fuzz.ase", &scene);
  } catch (const FatalError&) {
  }
  return 0;
}
