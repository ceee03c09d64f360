#pragma once
// SceneHelper: no 3D content, only 2D effects the project lays over, under or between the
// 3D scenes. Coordinates are normalized device coordinates (-1 to 1); a rectangle at (x, y)
// has its top-left corner at the screen point (x, -y), so positive y goes down the screen.
// The functions rely on identity modelview and projection matrices.

#include "scene/scene.h"
#include "scenes/scene_catalog.h"

struct SceneHelper : Scene {
  // Registers the functions, shows the splash step, then loads the logo and word textures.
  SceneHelper();
};

extern const SceneTable kSceneHelperTable;

// The picture drawMovie shows for f = local time x pictures per time unit: the film from first
// to last loops forwards for f >= 0 and backwards from last for f < 0. An empty range
// (last < first) shows first.
int movieFrameNumber(int first, int last, float f);

// Half the width and height, in texture units, of the window of the noise texture that
// drawNoise spreads over the screen. An aspect of 0 or less gives a square window.
struct NoiseWindow {
  float width;
  float height;
};
NoiseWindow noiseHalfWindow(float aspect);
