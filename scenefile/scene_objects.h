#pragma once
// The scene objects that the current lines fill (pass 2), and the checks that keep a file's
// faults on the file's own line instead of in a message without a place.

#include "scene/animation.h"
#include "scene/light.h"
#include "scene/mesh.h"
#include "scene/object3d.h"
#include "scene/viewer.h"

Mesh& currentMesh();
Light& currentLight();
Viewer& currentViewer();

// The mesh or light called `name` (letter case ignored, meshes first) among the objects begun
// before `child` in this pass: a parent comes earlier in the file, so no object can end up
// above itself. Fatal "%s not found in %s" otherwise.
Object3D& findEarlierObject(const char* name, const Object3D* child);

// Adds a copy of the track to the object; a second track of one type is fatal on its line.
void addTrack(Object3D& object, const Animation& track);
// Inserts a key into the scratch track; a frame given twice is fatal on its line.
void insertTrackKey(float frame, const float* values, float angle);
