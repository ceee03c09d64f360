#pragma once
// What the 3D scenes share: their objects by name as the kinds their code knows them to be, the
// "setAnimationState" function, and the last steps of every 3D scene's constructor.

#include <cstddef>
#include <cstdint>

#include "scene/scene.h"
#include "scene/vector_math.h"

struct Mesh;
struct Light;
struct ParticleSystem;

// The mesh or fluid of that name. No object of the name is findObject's fatal error; an object
// of another kind under it is fatal too ("%s in %s is not a mesh"), as writing it as a mesh
// would corrupt it.
Mesh& sceneMesh(const Scene& scene, const char* meshName);
// The light of that name (a volumetric light is one too); otherwise as sceneMesh ("%s in %s is
// not a light").
Light& sceneLight(const Scene& scene, const char* lightName);
// The light at that index of the light list; an index the list does not reach is fatal
// ("Scene %s: light[%d] not defined!").
Light& sceneLightAt(const Scene& scene, std::int32_t index);

// What a 3D scene's constructor sets on one of its particle systems; the other settings keep
// the system's defaults. `room`: particle records made up front, so that the show's frames
// allocate none while the system keeps up to that many particles.
struct ParticleSetup {
  float rate = 0.0f;
  std::int32_t maxCount = 0;
  float life = 2.0f;
  float lifeVariation = 0.5f;
  float velocitySpread = 30.0f;
  float positionSpread = 0.0f;
  Vector baseVelocity = Vector(0, 100, 0);
  Vector gravity = Vector(0, -100, 0);
  Vector basePosition = Vector(0, 0, 0);
  float peakAlpha = 1.0f;
  std::size_t room = 0;
};
void applyParticleSetup(ParticleSystem& system, const ParticleSetup& setup, Object3D* parent);

// The registered function "setAnimationState" (object name, fraction): the object's tracks
// are held at the fraction times the duration of its last present track (0 without tracks).
void setAnimationState(Scene* scene, float localTime, void** params);

// computeActiveLights, getStats and the statistics line "Scene <shortName>: ... faces".
void finishSceneConstruction(Scene& scene, const char* shortName);
