/*
 * Keeps the list of scene tables and answers questions about it without constructing a scene.
 * Lookups walk the null-terminated list for a scene, then that scene's entries for a function, and
 * compare names exactly, case included. Registration takes the same entries, so what a check
 * accepts is what the scene registers.
 */
#include "scenes/scene_catalog.h"

#include <cstring>
#include <iterator>

#include "scenes/scene_alien.h"
#include "scenes/scene_fetus.h"
#include "scenes/scene_hell.h"
#include "scenes/scene_helper.h"
#include "scenes/scene_intro_box.h"
#include "scenes/scene_layers.h"
#include "scenes/scene_outtro.h"
#include "scenes/scene_skull.h"
#include "scenes/scene_water.h"

namespace {

// The closing null is what ends the search in findSceneTable, so new scenes go above it.
const SceneTable* const kSceneTables[] = {
    // One line per scene, in construction order: &kSceneFooTable,
    &kSceneHelperTable,
    &kSceneIntroBoxTable,
    &kSceneWaterTable,
    &kSceneFetusTable,
    &kSceneAlienTable,
    &kSceneSkullTable,
    &kSceneHellTable,
    &kSceneLayerParticlesTable,
    &kSceneLayerWideTable,
    &kSceneLayerRotCubesTable,
    &kSceneOuttroTable,
    &kSceneLayerWobbelTable,
    &kSceneLayerRaysTable,
    nullptr,
};
// The array holds 13 tables and the null, 14 entries, hence the + 1.
static_assert(std::size(kSceneTables) == kSceneCount + 1, "kSceneCount counts the list");

}  // namespace

void registerSceneTable(Scene& scene, const SceneTable& table) {
  scene.setName(table.sceneName);
  for (const SceneFunctionEntry& entry : table.functions)
    scene.registerFunction(entry.function, entry.name, entry.parameterCount);
}

const SceneTable* const* sceneCatalog() { return kSceneTables; }

const SceneTable* findSceneTable(const SceneTable* const* catalog, const char* sceneName) {
  for (; *catalog; ++catalog)
    if (std::strcmp((*catalog)->sceneName, sceneName) == 0) return *catalog;
  return nullptr;
}

const SceneFunctionEntry* findSceneFunction(const SceneTable& table, const char* functionName) {
  for (const SceneFunctionEntry& entry : table.functions)
    if (std::strcmp(entry.name, functionName) == 0) return &entry;
  return nullptr;
}

int catalogParameterCount(const char* sceneName, const char* functionName) {
  const SceneTable* table = findSceneTable(sceneCatalog(), sceneName);
  const SceneFunctionEntry* entry = table ? findSceneFunction(*table, functionName) : nullptr;
  // -1 keeps an unknown scene or function apart from a known function that reads 0 parameters.
  return entry ? entry->parameterCount : -1;
}

std::string checkSceneCall(const SceneTable* const* catalog, const char* sceneName,
                           const char* functionName, int parameterCount) {
  const SceneTable* table = findSceneTable(catalog, sceneName);
  if (!table) return std::string("scene ") + sceneName + " is not registered by the player";
  const SceneFunctionEntry* entry = findSceneFunction(*table, functionName);
  if (!entry) return std::string("scene ") + sceneName + " registers no function " + functionName;
  // Only a surplus is reported here: 3 values for a function that reads 2 give a message, while 1
  // value passes.
  if (parameterCount > entry->parameterCount)
    return std::string(sceneName) + "." + functionName + " gets " +
           std::to_string(parameterCount) + " parameters but reads " +
           std::to_string(entry->parameterCount);
  return "";
}
