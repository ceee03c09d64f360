/*
 * The shared parts of the layer scenes' constructors and "animate" functions. A constructor calls
 * startLayerScene, adjusts the loaded objects and ends with finishLayerScene. Each frame the scene
 * then fetches its first viewer, light or mesh as a reference into the scene's own lists, and
 * selectRenderPass overwrites the pass of every mesh, so a pass set in a constructor lasts only
 * until the first "animate".
 */
#include "scenes/scene_layers.h"

#include <cmath>
#include <cstring>

#include "base/progress.h"
#include "base/report.h"
#include "scene/mesh.h"
#include "scenefile/scene_loader.h"

std::uint8_t selectedRenderPass(float selector) {
  // Tested from the top down, so a fraction falls to the step below: 1.7 gives 1, 0.9 and negative
  // values give 0.
  if (selector >= 2.0f) return 2;
  if (selector >= 1.0f) return 1;
  return 0;
}

void selectRenderPass(Scene& scene, float selector) {
  const std::uint8_t pass = selectedRenderPass(selector);
  if (scene.meshes)
    for (const auto& mesh : *scene.meshes) mesh->renderPass = pass;
}

Vector orbitPosition(float t) {
  return Vector(400 * std::cos(0.66f * t), 100 * std::sin(0.45f * t), 400 * std::sin(0.66f * t));
}

Viewer& firstViewer(const Scene& scene) {
  // The layer scenes never change the current viewer, so it is the first one.
  return *scene.getCurrentViewer();
}

Light& firstLight(const Scene& scene) {
  if (!scene.lights || scene.lights->empty()) demoError("Scene %s: no lights defined!", scene.name);
  return *scene.lights->front();
}

Mesh& firstMesh(const Scene& scene) {
  if (!scene.meshes || scene.meshes->empty()) demoError("Scene %s: no meshes defined!", scene.name);
  return *scene.meshes->front();
}

void startLayerScene(Scene& scene, const SceneTable& table) {
  // Registration comes first because the progress text prints the name it sets.
  registerSceneTable(scene, table);
  progress("Loading %s", scene.name);
  load3DScene(table.needs.sceneFile, &scene);
}

void finishLayerScene(Scene& scene) {
  scene.computeActiveLights();
  std::int32_t meshCount = 0, lightCount = 0, vertexCount = 0, faceCount = 0;
  scene.getStats(&meshCount, &lightCount, &vertexCount, &faceCount);
  constexpr std::size_t kPrefix = sizeof "Scene" - 1;
  const char* shortName =
      std::strncmp(scene.name, "Scene", kPrefix) == 0 ? scene.name + kPrefix : scene.name;
  demoLog("Scene %s: %ld meshes %ld lights %ld verts %ld faces\n", shortName,
          static_cast<long>(meshCount), static_cast<long>(lightCount),
          static_cast<long>(vertexCount), static_cast<long>(faceCount));
}
