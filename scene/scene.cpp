/*
 * Keeps a scene's object lists and its table of named functions, and answers lookups in both.
 * Registration fills three parallel arrays at the same index, and lookups by function name go
 * through one search for that index. Objects are found by name across meshes, lights and fogs;
 * viewers are reached by index. A missing function gives null or -1, while findObject and
 * getViewer end in a fatal error.
 */
#include "scene/scene.h"

#include <cstring>

#include "base/report.h"
#include "base/text.h"
#include "scene/mesh.h"
#include "scene/viewer.h"
#include "texture/texture.h"

// Defined here and not in the header, where Mesh and Viewer are only declared: destroying the
// unique_ptr lists needs the complete types.
Scene::Scene() = default;

namespace {

// Destroys the entries in list order, then the list.
template <typename T>
void destroyInOrder(ObjectList<T>& list) {
  if (!list) return;
  // The standard leaves open in which order a vector destroys its elements, so the entries are
  // reset one by one first.
  for (auto& entry : *list) entry.reset();
  list.reset();
}

template <typename T>
Object3D* findIn(const ObjectList<T>& list, const char* objectName) {
  if (!list) return nullptr;
  for (const auto& entry : *list)
    if (entry && equalsIgnoringCase(entry->name, objectName)) return entry.get();
  return nullptr;
}

// The first registration of exactly this name, or -1.
int functionIndex(const Scene& scene, const char* functionName) {
  // A name registered twice takes two slots, but the search stops at the lower one, so the later
  // function cannot be reached by name.
  for (int i = 0; i < scene.fCount; ++i)
    if (std::strcmp(scene.functionNames[i], functionName) == 0) return i;
  return -1;
}

}  // namespace

Scene::~Scene() {
  demoLog("destroying scene %s\n", name);
  destroyInOrder(meshes);
  destroyInOrder(lights);
  destroyInOrder(viewers);
  destroyInOrder(fogs);
}

void Scene::setName(const char* sceneName) { copyName(name, sceneName); }

void Scene::registerFunction(SceneFunction function, const char* functionName,
                             int parameterCount) {
  // Checked before the writes below: with 40 functions registered, index 40 would lie past the end
  // of the three arrays.
  if (fCount >= kMaxSceneFunctions)
    demoError("fCount exceeds %d in scene %s", kMaxSceneFunctions, name);
  copyName(functionNames[fCount], functionName);
  functions[fCount] = function;
  parameterCounts[fCount] = parameterCount;
  ++fCount;
}

SceneFunction Scene::findFunction(const char* functionName) const {
  const int i = functionIndex(*this, functionName);
  return i < 0 ? nullptr : functions[i];
}

int Scene::parameterCount(const char* functionName) const {
  const int i = functionIndex(*this, functionName);
  return i < 0 ? -1 : parameterCounts[i];
}

Object3D* Scene::findObject(const char* objectName) const {
  if (Object3D* found = lookUpObject(objectName)) return found;
  demoError("%s not found in %s", objectName, name);
}

Object3D* Scene::lookUpObject(const char* objectName) const {
  // A mesh hides a light or fog of the same name.
  if (Object3D* found = findIn(meshes, objectName)) return found;
  if (Object3D* found = findIn(lights, objectName)) return found;
  return findIn(fogs, objectName);
}

void Scene::computeActiveLights() {
  if (!lights) {
    activeLights.reset();
    return;
  }
  std::vector<std::int32_t> indices;
  for (std::size_t i = 0; i < lights->size(); ++i) {
    const Light* light = (*lights)[i].get();
    // Volumetric lights share this list and are left out by their type. With active lights at 0
    // and 2 and a volumetric one at 1, the indices are 0 and 2.
    if (light && light->type == kObjectLight && light->active)
      indices.push_back(static_cast<std::int32_t>(i));
  }
  const int count = static_cast<int>(indices.size());
  if (count > kMaxActiveLights)
    demoError("Scene %s: %d active lights (%d allowed)!", name, count, kMaxActiveLights);
  if (count > 0) activeLights = std::move(indices);
}

Viewer* Scene::getCurrentViewer() const { return getViewer(currentViewer); }

Viewer* Scene::getViewer(std::int32_t index) const {
  if (!viewers) demoError("Scene %s: no viewers defined!", name);
  // An empty slot counts as undefined too, so callers get a usable pointer or the fatal error.
  if (index < 0 || static_cast<std::size_t>(index) >= viewers->size() || !(*viewers)[index])
    demoError("Scene %s: viewer[%d] not defined!", name, index);
  return (*viewers)[index].get();
}

void Scene::getStats(std::int32_t* meshCount, std::int32_t* lightCount, std::int32_t* vertexCount,
                     std::int32_t* faceCount) const {
  *meshCount = meshes ? static_cast<std::int32_t>(meshes->size()) : 0;
  *lightCount = lights ? static_cast<std::int32_t>(lights->size()) : 0;
  *vertexCount = 0;
  *faceCount = 0;
  if (!meshes) return;
  for (const auto& mesh : *meshes) {
    *vertexCount += static_cast<std::int32_t>(mesh->vertices.size());
    *faceCount += static_cast<std::int32_t>(mesh->faces.size());
  }
}

void Scene::setSkyBox(const char* top, const char* bottom, const char* north, const char* west,
                      const char* south, const char* east) {
  const char* const faces[kSkyBoxFaces] = {top, bottom, north, west, south, east};
  // Null and empty names both give -1, which also clears a face set by an earlier call.
  for (int i = 0; i < kSkyBoxFaces; ++i)
    skyBox[i] = (faces[i] && faces[i][0]) ? getTexture(faces[i], 0) : -1;
}
