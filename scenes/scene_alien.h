#pragma once
// SceneAlien: the monster of "data\monster" inside an alien sky box, with two chrome-mapped
// spheres ("sphere01", "sphere02"). Everything moves along the file's tracks: the cameras' and
// lights' play once in 20 seconds, the meshes' loop every 10.

#include "scene/scene.h"
#include "scenes/scene_catalog.h"

struct SceneAlien : Scene {
  SceneAlien();
};

extern const SceneTable kSceneAlienTable;
