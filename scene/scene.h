#pragma once
// The scene base: a named container of the objects one 3D scene file describes, of effect
// objects added by its constructor, and of a table of named functions through which the
// timeline drives it. Derived scenes embed this record first and register plain functions.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "scene/light.h"

struct Scene;
struct Mesh;
struct Viewer;
struct ParticleSystem;
struct Object3D;

// A scene function: (scene, local time in seconds, 9 pointers to parameter values: a float
// each, or the characters of a string). The only way the timeline reaches scene code.
using SceneFunction = void (*)(Scene* scene, float localTime, void** params);

constexpr int kSceneNameSize = 32;
constexpr int kMaxSceneFunctions = 40;
constexpr int kMaxActiveLights = 8;  // GL_LIGHT0 to GL_LIGHT7
constexpr int kSkyBoxFaces = 6;

// A list that has not been loaded is absent (nullopt); a loaded one may have no entries.
template <typename T>
using ObjectList = std::optional<std::vector<T>>;

struct Scene {
  char name[kSceneNameSize] = {};
  ObjectList<std::unique_ptr<Mesh>> meshes;  // fluids included
  ObjectList<LightPtr> lights;               // lights and volumetric lights
  ObjectList<std::unique_ptr<Viewer>> viewers;
  ObjectList<std::unique_ptr<Object3D>> fogs;  // nothing in the show creates one
  // Not owned by the scene: particle systems live until the process ends.
  ObjectList<ParticleSystem*> particleSystems;
  // Indices into lights of the lights bound to GL_LIGHT0 on, in list order (the end of the
  // vector is the end of the list); absent when the scene has no active light.
  std::optional<std::vector<std::int32_t>> activeLights;
  std::int32_t currentViewer = 0;
  std::int32_t skyBox[kSkyBoxFaces] = {-1, -1, -1, -1, -1, -1};  // top, bottom, N, W, S, E
  char functionNames[kMaxSceneFunctions][kSceneNameSize] = {};
  SceneFunction functions[kMaxSceneFunctions] = {};
  // Leading entries of the values array each function reads; -1 when not declared.
  int parameterCounts[kMaxSceneFunctions] = {};
  int fCount = 0;

  Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  // Logs, then destroys meshes, lights, viewers and fogs, each list in order.
  ~Scene();

  void setName(const char* sceneName);
  // Appends to the table; a 41st function is fatal ("fCount exceeds %d in scene %s").
  // parameterCount: how many leading values the function reads (-1: not declared).
  void registerFunction(SceneFunction function, const char* functionName,
                        int parameterCount = -1);
  // First registration of exactly this name, or null.
  SceneFunction findFunction(const char* functionName) const;
  // The declared count of the first registration of exactly this name; -1 when there is none
  // or it declared none.
  int parameterCount(const char* functionName) const;

  // Meshes, then lights, then fogs, without regard to the case of A to Z; none is fatal.
  Object3D* findObject(const char* objectName) const;
  // The same search; null when nothing bears the name (for tools that report and go on).
  Object3D* lookUpObject(const char* objectName) const;
  void computeActiveLights();
  Viewer* getCurrentViewer() const;
  // The viewer at index, with getCurrentViewer's checks and messages.
  Viewer* getViewer(std::int32_t index) const;
  void getStats(std::int32_t* meshCount, std::int32_t* lightCount, std::int32_t* vertexCount,
                std::int32_t* faceCount) const;
  // Mesh preparation, once at start-up: flat arrays and texture coordinates for every mesh;
  // with useCache on, the strip cache then gives every mesh its fans, strips and solos.
  void prepareStrips(std::uint8_t useCache);
  // Reads "data\<name>.kvf" when it fits the meshes, otherwise builds and writes it; then
  // orients the fans and strips.
  void loadOrBuildStrips();
  // Fill 0 counts and allocates every mesh's strip data, fill 1 fills it in (same decisions).
  void buildStrips(std::uint8_t fill);
  // Clamped textures by name; an empty name leaves the face at -1.
  void setSkyBox(const char* top, const char* bottom, const char* north, const char* west,
                 const char* south, const char* east);
};
