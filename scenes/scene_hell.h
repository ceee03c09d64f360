#pragma once
// SceneHell: "data\hell" inside a hellish sky box: a sphere of fire ("Sphere") over a lava sea
// ("Lava") whose texture coordinates shimmer in place, and one particle system spraying copies
// of "part01" to "part04" from "Sprayer01", which carries the emitter along its track. The two
// lights "part03" and "part04" draw shines, as themselves and as particles.

#include "scene/scene.h"
#include "scenes/scene_catalog.h"

struct SceneHell : Scene {
  SceneHell();
};

extern const SceneTable kSceneHellTable;
