#pragma once
// SceneIntroBox: the opening 3D scene. A chest ("data\intro_box") with a lid ("top") and a
// lock that open along their tracks, a field of smoke lights whose flares wander in small
// circles, a particle system of smoke puffs rising from the chest, and four logo layers
// ("ZunLayer01" to "ZunLayer04") that fade in as additive, unlit planes. The scene is always
// seen through viewer 0.
//
// The smoke lights are the run of lights from "omni02" to "omni49" in the light list.

#include <cstdint>

#include "scene/scene.h"
#include "scenes/scene_catalog.h"

struct SceneIntroBox : Scene {
  std::uint8_t reversed = 0;          // 1 once reverseSmoke has turned the smoke around
  std::int32_t firstSmokeLight = -1;  // index in lights of "omni02"
  std::int32_t lastSmokeLight = -1;   // index in lights of "omni49"

  // Loads the scene file and sets up lights, meshes and the smoke (see the .cpp's steps).
  SceneIntroBox();
};

extern const SceneTable kSceneIntroBoxTable;
