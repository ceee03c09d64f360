#pragma once
// What the 3D scenes share when they adjust the objects of their scene files: objects found by
// name as the kind the code will write to, a track time taken as a fraction of the tracks, and
// the statistics line every 3D constructor logs.

#include "scene/light.h"
#include "scene/mesh.h"
#include "scene/scene.h"

// findObject, refused unless the object is a mesh or a fluid ("%s in %s is not a mesh"): a
// light's record written as a mesh would be corrupted.
Mesh& sceneMesh(const Scene& scene, const char* objectName);
// findObject, refused unless the object is a point or spot light ("%s in %s is not a light").
Light& sceneLight(const Scene& scene, const char* objectName);

// Holds the object at fraction f of its tracks: f times the duration of the last present track
// of its three slots (0 when it has none).
void freezeAtFraction(Object3D& object, float f);

// "Scene <label>: %ld meshes %ld lights %ld verts %ld faces\n", label being the scene's name
// without its "Scene" prefix.
void logSceneStats(const Scene& scene, const char* label);
