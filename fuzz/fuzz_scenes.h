#pragma once
// Small scenes that the seed writer and the targets both build with the ASE writer, so that the
// seeds fit the scenes the targets read them against.

#include <memory>
#include <string>

#include "content/ase_writer.h"

struct Scene;

// A textured box under a helper with tracks, a sphere, an omni and a spot light, a camera.
AseScene fuzzRichScene();

// The scene of the strip cache target: a box and a sphere, loaded from fuzzRichScene's kind of
// text, with arrays and strips built.
std::unique_ptr<Scene> stripCacheScene();

// The pictures fuzzRichScene's materials name (data\stone.bmp), in the working directory.
void writeSceneTextures();
