#pragma once
// Flare drawing: a billboard square (or two) at a light's position, turned toward the camera
// with the viewer's right and down vectors and blended onto the picture.

#include "scene/light.h"
#include "scene/vector_math.h"

// Updates the light from its tracks at `time`, then draws its flare. down and right: the
// current viewer's unit vectors; fade: the viewer's fade value. A volumetric light draws nothing.
void drawFlare(Light& light, const Vector& down, const Vector& right, float time, float fade);
