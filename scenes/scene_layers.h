#pragma once
// The five layer scenes: small 3D scenes that the timeline lays under or over the main scenes.
// Each loads one scene file and registers "animate" (SceneLayerParticles also "loadFlare"),
// which sets the fade of the file's first viewer, moves the camera (or a light) on a closed
// path of the scene time, picks the blending of the meshes and draws the scene. None of them
// sets the current viewer, which stays 0: the first viewer is the current one.
//
// One source file per scene (scenes/scene_layer_*.cpp); what they share is in scene_layers.cpp.

#include <cstdint>

#include "scene/scene.h"
#include "scene/vector_math.h"
#include "scenes/scene_catalog.h"

struct Light;
struct Mesh;
struct Viewer;

// "data\layer_particles": a particle system whose only shape is the light "omni01", so every
// particle is a copy of its flare ("data\flare_shine" until "loadFlare" names another).
struct SceneLayerParticles : Scene {
  SceneLayerParticles();
};

// "data\layer_wide": the camera moves by code and looks through a 179.95-degree lens.
struct SceneLayerWide : Scene {
  SceneLayerWide();
};

// "data\layer_rot_cubes": meshes whose tracks loop every 5 s, the camera circling them and the
// first light moving by code.
struct SceneLayerRotCubes : Scene {
  SceneLayerRotCubes();
};

// "data\wobbel": unlit, environment-mapped meshes; the first one wobbles.
struct SceneLayerWobbel : Scene {
  // Radians; each grows by its speed parameter times the frame time while "animate" runs, so
  // the wobble keeps its phase when the speed changes.
  float phaseX = 0.0f;
  float phaseY = 0.0f;
  float phaseZ = 0.0f;
  SceneLayerWobbel();
};

// "data\layer_rays": the first mesh is drawn with "data\ray_cone", its texture coordinates
// rewritten every frame so that the rays shimmer.
struct SceneLayerRays : Scene {
  SceneLayerRays();
};

extern const SceneTable kSceneLayerParticlesTable;
extern const SceneTable kSceneLayerWideTable;
extern const SceneTable kSceneLayerRotCubesTable;
extern const SceneTable kSceneLayerWobbelTable;
extern const SceneTable kSceneLayerRaysTable;

// ---- shared by the layer scenes -------------------------------------------------------------

// The render pass that a selector parameter picks: 2 from 2 on, 1 from 1 on, else 0 (normal
// blending with depth writes, additive, darkening).
std::uint8_t selectedRenderPass(float selector);
// Writes that pass into every mesh of the scene.
void selectRenderPass(Scene& scene, float selector);

// Where the cubes' and the blob's cameras ride at scene time t: a circle of radius 400 about
// the vertical axis (0.66 radians a second), bobbing 100 up and down (0.45 radians a second).
Vector orbitPosition(float t);

// The first entry of the scene's lists. A missing viewer ends the program with the viewer
// messages of the scene base; a missing light or mesh with "Scene %s: no lights defined!" or
// "Scene %s: no meshes defined!".
Viewer& firstViewer(const Scene& scene);
Light& firstLight(const Scene& scene);
Mesh& firstMesh(const Scene& scene);

// The start of every layer constructor: the name and functions of the table, the splash's
// "Loading" step, and the scene file that the table's needs name.
void startLayerScene(Scene& scene, const SceneTable& table);

// The end of every layer constructor: the active lights, then the statistics line
// "Scene <name without Scene>: %ld meshes %ld lights %ld verts %ld faces\n" in the log.
void finishLayerScene(Scene& scene);
