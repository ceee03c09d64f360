/*
 * Gives scene constructors checked access to loaded objects and carries out the steps they have in
 * common. Lookups go by name or list index, test the object's kind or the list's bounds, and only
 * then hand out a reference into the scene, which keeps ownership.
 */
#include "scenes/scene_3d.h"

#include "base/report.h"
#include "render/particle_system.h"
#include "scene/light.h"
#include "scene/mesh.h"
#include "scenes/scene_2d.h"

Mesh& sceneMesh(const Scene& scene, const char* meshName) {
  Object3D* object = scene.findObject(meshName);
  // static_cast checks nothing at run time, so the type tag is the only guard against treating
  // another kind of object as a mesh.
  if (object->type != kObjectMesh && object->type != kObjectFluid)
    demoError("%s in %s is not a mesh", meshName, scene.name);
  return *static_cast<Mesh*>(object);
}

Light& sceneLight(const Scene& scene, const char* lightName) {
  Object3D* object = scene.findObject(lightName);
  if (object->type != kObjectLight && object->type != kObjectVolLight)
    demoError("%s in %s is not a light", lightName, scene.name);
  return *static_cast<Light*>(object);
}

Light& sceneLightAt(const Scene& scene, std::int32_t index) {
  if (!scene.lights || index < 0 || static_cast<std::size_t>(index) >= scene.lights->size())
    demoError("Scene %s: light[%d] not defined!", scene.name, index);
  return *(*scene.lights)[static_cast<std::size_t>(index)];
}

void applyParticleSetup(ParticleSystem& system, const ParticleSetup& setup, Object3D* parent) {
  system.rate = setup.rate;
  system.maxCount = setup.maxCount;
  system.life = setup.life;
  system.lifeVariation = setup.lifeVariation;
  system.velocitySpread = setup.velocitySpread;
  system.positionSpread = setup.positionSpread;
  system.baseVelocity = setup.baseVelocity;
  system.gravity = setup.gravity;
  system.basePosition = setup.basePosition;
  system.peakAlpha = setup.peakAlpha;
  system.parent = parent;
  system.particles.reserve(setup.room);
}

void setAnimationState(Scene* scene, float, void** params) {
  Object3D* object = scene->findObject(textParam(params, 0));
  float duration = 0.0f;
  if (object->tracks)
    for (const auto& track : *object->tracks)
      if (track) duration = track->duration;
  object->setFixedTime(numberParam(params, 1) * duration);
}

void finishSceneConstruction(Scene& scene, const char* shortName) {
  scene.computeActiveLights();
  std::int32_t meshCount, lightCount, vertexCount, faceCount;
  scene.getStats(&meshCount, &lightCount, &vertexCount, &faceCount);
  // The casts to long match the %ld conversions, since std::int32_t need not be long.
  demoLog("Scene %s: %ld meshes %ld lights %ld verts %ld faces\n", shortName,
          static_cast<long>(meshCount), static_cast<long>(lightCount),
          static_cast<long>(vertexCount), static_cast<long>(faceCount));
}
