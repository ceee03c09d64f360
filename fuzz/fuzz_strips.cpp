// The strip cache (.kvf) read against a fixed scene of a box and a sphere: the decoder never
// reads past the bytes, what it accepts draws each mesh's faces exactly (its own check), and
// an accepted file given to the meshes encodes back to the same bytes.

#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/fuzz_scenes.h"
#include "fuzz/fuzz_support.h"
#include "scene/mesh.h"
#include "scene/scene.h"
#include "scene/strip_cache.h"

namespace {

std::unique_ptr<Scene> scene;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  enterScratchFolder("strips");
  scene = stripCacheScene();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  std::vector<StripData> meshes;
  const std::string failure = decodeStripCache(bytes, *scene, meshes);
  if (failure.empty() && meshes.size() != scene->meshes->size())
    disagree("%zu strip records accepted for %zu meshes", meshes.size(), scene->meshes->size());
  if (!failure.empty()) return 0;
  // What was accepted, given to the meshes, writes back as the same file.
  for (std::size_t m = 0; m < meshes.size(); ++m) {
    Mesh& mesh = *(*scene->meshes)[m];
    mesh.fans = meshes[m].fans;
    mesh.fanTextureIndices = meshes[m].fanTextureIndices;
    mesh.strips = meshes[m].strips;
    mesh.stripTextureIndices = meshes[m].stripTextureIndices;
    mesh.solos = meshes[m].solos;
  }
  if (encodeStripCache(*scene) != bytes) disagree("an accepted strip cache encodes differently");
  return 0;
}
