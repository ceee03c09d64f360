#pragma once
// Sky box faces as the player's renderer draws them around the viewer (top, bottom, north,
// west, south, east; the picture's top row upward, its left edge at the viewer's left), made
// from a sky given by direction, so that the faces meet without seams.

#include <functional>

#include "content/image.h"

enum class SkyFace { top, bottom, north, west, south, east };

// The colour seen along (x, y, z), in the player's axes (y up, north +z, east +x); the
// direction is not normalised.
using Sky = std::function<Colour(float x, float y, float z)>;

Image skyBoxFace(SkyFace face, int size, const Sky& sky);
