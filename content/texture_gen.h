#pragma once
// Procedural building blocks for the show's pictures: hashed value noise, fractal sums of it,
// glows and colour ramps. Only + - * / and sqrt, all of which IEEE arithmetic defines exactly,
// so every machine computes the same pixels (no library sine or exponent here).

#include <cstdint>
#include <functional>

#include "content/image.h"

// 0 to 1 from the integer lattice point (x, y) and a seed.
float latticeValue(int x, int y, std::uint32_t seed);

// Smooth value noise, 0 to 1, repeating every `period` lattice cells in both directions.
float valueNoise(float x, float y, int period, std::uint32_t seed);

// Sum of `octaves` noise layers, each twice as fine and half as strong; 0 to 1, tileable when
// x and y span `period` cells of the coarsest layer.
float fractalNoise(float x, float y, int period, int octaves, std::uint32_t seed);

// Fractal noise that tiles over the unit square, `cells` lattice cells across; 0 to 1.
float tiledNoise(float u, float v, int cells, int octaves, std::uint32_t seed);

// Smooth value noise in space, 0 to 1, for pictures made from directions (sky boxes), which
// have no seams to tile over.
float valueNoise3(float x, float y, float z, std::uint32_t seed);
// Sum of `octaves` layers of valueNoise3, each twice as fine and half as strong; 0 to 1.
float fractalNoise3(float x, float y, float z, int octaves, std::uint32_t seed);

// Thin bright lines where a noise value crosses its middle: 1 at 0.5, falling toward 0 and 1,
// the steeper the higher the sharpness (a power).
float ridge(float noise, int sharpness);

// Radial fall-off: 1 at the centre, 0 at radius 1 and beyond, smooth at both ends.
float glowFalloff(float distance);

float smoothStep(float edge0, float edge1, float v);
float clamp01(float v);
Colour mix(Colour a, Colour b, float t);
Colour scale(Colour c, float k);
Colour add(Colour a, Colour b);

// A colour ramp through up to 8 stops at evenly spaced positions.
struct Ramp {
  int count;
  Colour stops[8];
  Colour at(float t) const;
};

// A picture painted texel by texel from its texture coordinates: u across, v up (v = 1 at the
// top row), each at the texel's centre.
Image paintImage(int width, int height, const std::function<Colour(float u, float v)>& colour);
Grey paintGrey(int width, int height, const std::function<float(float u, float v)>& value);

// Sine and cosine of a fraction of a full turn, by polynomial, for patterns that must be
// the same on every machine.
float sinTurns(float turns);
float cosTurns(float turns);
