#pragma once
// SceneWater: the scene file "data\water_alien". An alien figure ("WaterAlien") wades through a
// water surface ("Water", a 50 x 50 fluid grid) that ripples in its wake and under falling
// drops; a glowing plane ("LightPlane") wavers; a blue ray ("RayBlue") carries a stream of
// particle flares down to the water; four emitters on "Dummy01" to "Dummy04" let dark and light
// flares drift down through the scene. The figure sways a little every frame, and the first
// viewer always looks at it.
//
// Particle systems 0 to 3 are the drifting flares, system 4 the ray's stream.

#include <memory>

#include "scene/animation.h"
#include "scene/scene.h"
#include "scenes/scene_catalog.h"

constexpr int kWaterParticleSystems = 5;
constexpr int kWaterRayStream = 4;  // the system that runs down "RayBlue"

struct SceneWater : Scene {
  float dropAmount = 0.0f;     // rain drops per frame, in tenths (0.3: three drops)
  float dropStrength = 0.0f;   // push strength of each rain drop; height 1000 units per 1.0
  float rayLightLevel = 0.0f;  // "RayLight" flickers between 0 and this intensity
  // The first viewer's target track, which it no longer follows: kept until the scene is
  // destroyed, so that no frame of the show frees it.
  std::unique_ptr<Animation> droppedTargetTrack;

  // Loads the scene file and sets up the meshes, lights, viewers and the five particle systems.
  SceneWater();
};

extern const SceneTable kSceneWaterTable;
