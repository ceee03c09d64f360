#pragma once
// The one list of the player's scenes, in construction order: for each scene its name, the
// functions it registers (known without constructing it or loading its data), and how it is
// constructed and destroyed. The start-up constructs from it, the scene's constructor registers
// from its table, `zuntool kvp check` reads the same tables to tell which project calls the
// player can bind, and `zuntool check` holds each scene's data needs against a show's files.
//
// Adding a scene takes one table and one line:
//   1. the table, next to the scene's functions in scenes/scene_foo.cpp, and declared in
//      scenes/scene_foo.h as `extern const SceneTable kSceneFooTable;` (the .cpp includes its
//      header, which gives the const table external linkage):
//        const SceneFunctionEntry kSceneFooFunctions[] = {
//            {"animate", animate, 1, 0},  // name, function, parameters it reads, viewer index
//            {"fade", fade, 2},
//        };
//        const char* const kSceneFooObjects[] = {"Omni01", "Box"};  // what it looks up
//        const SceneTable kSceneFooTable = {"SceneFoo", kSceneFooFunctions,
//                                           constructSceneAs<SceneFoo>, destroySceneAs<SceneFoo>,
//                                           {"data\\foo", kSceneFooObjects, 1}};
//      (the needs: file, names looked up, at least 1 viewer; then lights and meshes the code
//      takes by place, such as the first light).
//      The constructor calls registerSceneTable(*this, kSceneFooTable) where it names the
//      scene and registers its functions (before its "Loading" progress step);
//   2. the line `&kSceneFooTable,` in the list of scene_catalog.cpp, in construction order,
//      with the include of scenes/scene_foo.h there, and kSceneCount one higher.

#include <cstddef>
#include <new>
#include <span>
#include <string>

#include "scene/scene.h"
#include "timeline/part_dispatcher.h"

// Entries of sceneCatalog(); scene_catalog.cpp checks that the list has exactly this many.
constexpr int kSceneCount = 13;
static_assert(kSceneCount <= kMaxScenes, "the dispatcher holds every scene of the catalog");

// The splash's steps: one per scene, one for the project and one for "Starting up".
constexpr int kLoadingSteps = kSceneCount + 2;

// Constructs the scene (which registers its functions and loads its data); null when its
// memory cannot be had.
using SceneConstructor = Scene* (*)();
template <class DerivedScene>
Scene* constructSceneAs() {
  return new (std::nothrow) DerivedScene;
}

struct SceneFunctionEntry {
  const char* name;
  SceneFunction function;
  int parameterCount;         // leading entries of the values array the function reads
  int viewerParameter = -1;   // the parameter that selects the current viewer; -1: none
  // Reads a data file when a part gives it a new name (a preload): the frame it first runs in
  // loads, and may allocate.
  bool loadsData = false;
};

// What a scene needs from the show's files, known without loading them, so that a whole-show
// check can find what the player would otherwise find only while playing.
struct SceneDataNeeds {
  const char* sceneFile = nullptr;          // base name loaded at construction; null: none
  std::span<const char* const> objects;     // names the scene's code looks up in that file
  int viewers = 0;                          // viewers the file must hold at least
  int lights = 0;                           // lights the code adjusts by place (the first, ...)
  int meshes = 0;                           // meshes the code adjusts by place
};

struct SceneTable {
  const char* sceneName;  // equals the scene's class name
  std::span<const SceneFunctionEntry> functions;
  SceneConstructor construct = nullptr;
  SceneDestroyer destroy = nullptr;  // deletes what construct made
  SceneDataNeeds needs = {};
};

// Gives the scene its name and registers the table's functions, with their parameter counts, in
// table order.
void registerSceneTable(Scene& scene, const SceneTable& table);

// The player's scenes in construction order: kSceneCount tables, then a null entry.
const SceneTable* const* sceneCatalog();

// The table of the scene with exactly this name, or null.
const SceneTable* findSceneTable(const SceneTable* const* catalog, const char* sceneName);
// The first entry with exactly this name, or null; as Scene::findFunction.
const SceneFunctionEntry* findSceneFunction(const SceneTable& table, const char* functionName);

// How many values the player's function of that scene reads; -1 when the catalog has none.
int catalogParameterCount(const char* sceneName, const char* functionName);

// What keeps the player from binding a call as the project gives it: empty when the scene
// registers the function and the function reads at least that many parameters (fewer are
// refused while the project is read).
std::string checkSceneCall(const SceneTable* const* catalog, const char* sceneName,
                           const char* functionName, int parameterCount);
