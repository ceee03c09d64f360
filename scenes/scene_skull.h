#pragma once
// SceneSkull: the scene file "data\skull", a landscape with a skull, a rock and spears under two
// scrolling cloud layers and a sky box without a top. Three crows ("crow01" to "crow03") fly
// their tracks, flapping their wings, and can be shot down; each carries a fire and a smoke
// particle system. Sparks ("spark01" to "spark06") flicker with the light "SparkLight", and two
// laser beams ("laser01", "laser02", modelled along their y axis from the pivot) can be aimed at
// any object of the scene.
//
// The first three lights of the file are the scene's key lights (see "setLights"); particle
// systems 0 to 2 are the crows' fire, 3 to 5 their smoke.

#include <cstdint>
#include <memory>

#include "scene/object3d.h"
#include "scene/scene.h"
#include "scene/vector_math.h"
#include "scenes/scene_catalog.h"
#include "timeline/parameter.h"

constexpr int kSkullCrows = 3;

struct SceneSkull : Scene {
  std::int32_t sparkRate = 0;  // percent chance per frame that each spark is shown
  std::int32_t laserRate = 0;  // percent chance per frame that each beam is shown
  // The object the beams aim at, a copy of the string parameter; empty: no beams.
  char laserTarget[kParameterStringSize] = {};
  // Per crow: the offset from its file position at which it was shot.
  Vector crowOffsets[kSkullCrows];
  // The flight tracks a crow stops following when it is shot, kept until the scene is
  // destroyed, so that no frame of the show frees them.
  std::unique_ptr<TrackSlots> shotCrowTracks[kSkullCrows];

  // Loads the scene file and sets up lights, meshes, the sky box and the six particle systems.
  SceneSkull();
};

extern const SceneTable kSceneSkullTable;
