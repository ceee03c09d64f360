#pragma once
// Sky boxes: six pictures, one per face in the order of a scene's sky box (top, bottom, north,
// west, south, east), each texel coloured by the direction from the viewer in which the
// renderer draws it. The faces therefore meet without seams, whatever the shader paints.

#include <functional>
#include <string>

#include "content/show_files.h"

// A unit direction in the player's axes: y up, the scene file's -y is +z.
struct SkyDirection {
  float x, y, z;
};
using SkyShader = std::function<Colour(SkyDirection)>;

// Adds "<prefix><suffix>.jpg" for the six faces, size x size texels each.
void addSkyBox(ShowFiles& show, const std::string& prefix, const std::string (&suffixes)[6],
               int size, const SkyShader& shader);
