#pragma once
// Sky box faces as the player's renderer draws them around the viewer (top, bottom, north,
// west, south, east; the picture's top row upward, its left edge at the viewer's left), made
// from a sky given by direction, so that the faces meet without seams. The faces' corners are
// the renderer's own table (render/sky_box.h).

#include <functional>
#include <string>

#include "content/image.h"
#include "content/show_files.h"

enum class SkyFace { top, bottom, north, west, south, east };

// The colour seen along (x, y, z), in the player's axes (y up, north +z, east +x); the
// direction is not normalised.
using Sky = std::function<Colour(float x, float y, float z)>;

Image skyBoxFace(SkyFace face, int size, const Sky& sky);

// All six faces as "<prefix><suffix>.jpg", the suffixes in the order of SkyFace.
void addSkyBox(ShowFiles& show, const std::string& prefix, const std::string (&suffixes)[6],
               int size, const Sky& sky);

// A direction of unit length, for skies painted from one.
struct SkyDirection {
  float x, y, z;
};
SkyDirection unitDirection(float x, float y, float z);
