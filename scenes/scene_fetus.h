#pragma once
// SceneFetus: a dim laboratory ("data\fetus"). A figure "fetus" with its eyes floats in an
// additive glass "bottle" on a table among props; a hose is blended between two hidden key
// shapes; drops are sprayed from "HandSprayer" while "HandLight" flickers with the spray; smoke
// rises from "cigash"; the bottle bursts into glass and water; an alarm light pulses and a
// volumetric spot light ("VolumLight") cuts through the room.
//
// Particle systems, in this order: 0 the spray, 1 the smoke, 2 the burst. The spray and the
// burst emit nothing until setParticleCount and explode give them a count.

#include "scene/scene.h"
#include "scenes/scene_catalog.h"

struct SceneFetus : Scene {
  // Loads the scene file and sets up play modes, lights, props and the three particle systems.
  SceneFetus();
};

extern const SceneTable kSceneFetusTable;

