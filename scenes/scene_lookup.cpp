/*
 * Fetches named objects of a scene as the type a caller wants to write to, holds an object at a
 * fraction of its track time, and logs a scene's counts.
 */
#include "scenes/scene_lookup.h"

#include "base/report.h"

Mesh& sceneMesh(const Scene& scene, const char* objectName) {
  Object3D* object = scene.findObject(objectName);
  // static_cast checks nothing at run time, so the type tag has to be tested first.
  if (object->type != kObjectMesh && object->type != kObjectFluid)
    demoError("%s in %s is not a mesh", objectName, scene.name);
  return *static_cast<Mesh*>(object);
}

Light& sceneLight(const Scene& scene, const char* objectName) {
  Object3D* object = scene.findObject(objectName);
  if (object->type != kObjectLight) demoError("%s in %s is not a light", objectName, scene.name);
  return *static_cast<Light*>(object);
}

void freezeAtFraction(Object3D& object, float f) {
  float duration = 0.0f;
  // Later tracks overwrite earlier ones: with durations 4 and then 10, f = 0.5 holds the object at
  // time 5.
  if (object.tracks)
    for (const auto& track : *object.tracks)
      if (track) duration = track->duration;
  object.setFixedTime(f * duration);
}

void logSceneStats(const Scene& scene, const char* label) {
  std::int32_t meshCount, lightCount, vertexCount, faceCount;
  scene.getStats(&meshCount, &lightCount, &vertexCount, &faceCount);
  demoLog("Scene %s: %ld meshes %ld lights %ld verts %ld faces\n", label,
          static_cast<long>(meshCount), static_cast<long>(lightCount),
          static_cast<long>(vertexCount), static_cast<long>(faceCount));
}
