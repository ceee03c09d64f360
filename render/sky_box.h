#pragma once
// The sky box: six textured squares around the viewer in the order of a scene's skyBox handles,
// each given by its four corners as the renderer draws them. Pictures made for a sky box read
// the same table, so that what a texel shows is the direction it is drawn in.

#include "scene/scene.h"

struct SkyCorner {
  float s, t;     // texture coordinates
  float x, y, z;  // offset from the viewer
};

// Top, bottom, north, west, south, east. A face lies 10 from the viewer and its edges reach
// 10.1, so neighbouring faces overlap.
inline constexpr SkyCorner kSkyFaces[kSkyBoxFaces][4] = {
    {{0, 1, -10.1f, 10, -10.1f},
     {0, 0, 10.1f, 10, -10.1f},
     {1, 0, 10.1f, 10, 10.1f},
     {1, 1, -10.1f, 10, 10.1f}},
    {{0, 0, -10.1f, -10, -10.1f},
     {0, 1, 10.1f, -10, -10.1f},
     {1, 1, 10.1f, -10, 10.1f},
     {1, 0, -10.1f, -10, 10.1f}},
    {{1, 0, -10.1f, -10.1f, 10},
     {0, 0, 10.1f, -10.1f, 10},
     {0, 1, 10.1f, 10.1f, 10},
     {1, 1, -10.1f, 10.1f, 10}},
    {{1, 0, -10, -10.1f, -10.1f},
     {0, 0, -10, -10.1f, 10.1f},
     {0, 1, -10, 10.1f, 10.1f},
     {1, 1, -10, 10.1f, -10.1f}},
    {{0, 0, -10.1f, -10.1f, -10},
     {1, 0, 10.1f, -10.1f, -10},
     {1, 1, 10.1f, 10.1f, -10},
     {0, 1, -10.1f, 10.1f, -10}},
    {{1, 0, 10, -10.1f, 10.1f},
     {0, 0, 10, -10.1f, -10.1f},
     {0, 1, 10, 10.1f, -10.1f},
     {1, 1, 10, 10.1f, 10.1f}},
};
