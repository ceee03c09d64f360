// Procedural building blocks (see texture_gen.h): noise, glows, ramps, explicit trigonometry.

#include "content/texture_gen.h"

float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// The edges must differ, or the division is by zero. Giving the higher edge first reverses the
// ramp: with edges -0.035 and -0.06 the result is 0 at -0.035 and rises to 1 as v falls to -0.06.
float smoothStep(float edge0, float edge1, float v) {
  float t = clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3.0f - 2.0f * t);
}

Colour mix(Colour a, Colour b, float t) {
  return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour scale(Colour c, float k) { return Colour{c.r * k, c.g * k, c.b * k}; }

Colour add(Colour a, Colour b) { return Colour{a.r + b.r, a.g + b.g, a.b + b.b}; }

// Stops are evenly spaced and count must be at least 1. With 5 stops, t = 0.6 becomes 2.4, which
// blends stops 2 and 3 by 0.4.
Colour Ramp::at(float t) const {
  t = clamp01(t) * static_cast<float>(count - 1);
  int i = static_cast<int>(t);
  // At t = 1 the index is the last stop, and stops[i + 1] would read past the end.
  if (i >= count - 1) return stops[count - 1];
  return mix(stops[i], stops[i + 1], t - static_cast<float>(i));
}

// ---------------------------------------------------------------- noise

namespace {

std::uint32_t hash(std::uint32_t v) {
  v ^= v >> 16;
  v *= 0x7feb352dU;
  v ^= v >> 15;
  v *= 0x846ca68bU;
  v ^= v >> 16;
  return v;
}

// The remainder takes the sign of v, so negative cells need the shift: wrap(-1, 12) gives 11.
int wrap(int v, int period) {
  int m = v % period;
  return m < 0 ? m + period : m;
}

// The cast truncates toward zero, so -1.5 first becomes -1 and is then lowered to -2.
int floorInt(float v) {
  int i = static_cast<int>(v);
  return (static_cast<float>(i) > v) ? i - 1 : i;
}

}  // namespace

float latticeValue(int x, int y, std::uint32_t seed) {
  std::uint32_t h = hash(static_cast<std::uint32_t>(x) * 0x9e3779b1U ^
                         hash(static_cast<std::uint32_t>(y) + seed));
  // The upper 24 bits convert to float exactly, so the result is at least 0 and stays below 1.
  return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

// Blends the four lattice values around the point. Cell indices wrap at period, so the noise
// repeats after that many cells in x and y.
float valueNoise(float x, float y, int period, std::uint32_t seed) {
  int x0 = floorInt(x), y0 = floorInt(y);
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  // These weights have zero slope at 0 and 1, which hides creases along the cell borders.
  float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
  int xa = wrap(x0, period), xb = wrap(x0 + 1, period);
  int ya = wrap(y0, period), yb = wrap(y0 + 1, period);
  float a = latticeValue(xa, ya, seed), b = latticeValue(xb, ya, seed);
  float c = latticeValue(xa, yb, seed), d = latticeValue(xb, yb, seed);
  float top = a + (b - a) * sx, bottom = c + (d - c) * sx;
  return top + (bottom - top) * sy;
}

// Each octave doubles the frequency and halves the weight. The period doubles along with the
// coordinates, so the sum still repeats over the first octave's span. At least one octave is
// needed, as the sum is divided by the total weight.
float fractalNoise(float x, float y, int period, int octaves, std::uint32_t seed) {
  float sum = 0.0f, weight = 0.5f, total = 0.0f;
  for (int o = 0; o < octaves; ++o) {
    sum += valueNoise(x, y, period, seed + static_cast<std::uint32_t>(o) * 1013U) * weight;
    total += weight;
    x *= 2.0f;
    y *= 2.0f;
    period *= 2;
    weight *= 0.5f;
  }
  return sum / total;
}

// Using cells as both scale and period makes the noise repeat whenever u or v advances by 1.
float tiledNoise(float u, float v, int cells, int octaves, std::uint32_t seed) {
  return fractalNoise(u * static_cast<float>(cells), v * static_cast<float>(cells), cells, octaves,
                      seed);
}

float valueNoise3(float x, float y, float z, std::uint32_t seed) {
  const int x0 = floorInt(x), y0 = floorInt(y), z0 = floorInt(z);
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0),
              fz = z - static_cast<float>(z0);
  const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy),
              sz = fz * fz * (3.0f - 2.0f * fz);
  float layer[2];
  for (int k = 0; k < 2; ++k) {
    // The z index is hashed into the seed, giving each layer its own 2D lattice. Nothing wraps
    // here, so this noise does not tile.
    const std::uint32_t plane = hash(static_cast<std::uint32_t>(z0 + k) * 0x85ebca6bU + seed);
    const float a = latticeValue(x0, y0, plane), b = latticeValue(x0 + 1, y0, plane);
    const float c = latticeValue(x0, y0 + 1, plane), d = latticeValue(x0 + 1, y0 + 1, plane);
    const float top = a + (b - a) * sx, bottom = c + (d - c) * sx;
    layer[k] = top + (bottom - top) * sy;
  }
  return layer[0] + (layer[1] - layer[0]) * sz;
}

float fractalNoise3(float x, float y, float z, int octaves, std::uint32_t seed) {
  float sum = 0.0f, weight = 0.5f, total = 0.0f;
  for (int o = 0; o < octaves; ++o) {
    sum += valueNoise3(x, y, z, seed + static_cast<std::uint32_t>(o) * 1013U) * weight;
    total += weight;
    x *= 2.0f;
    y *= 2.0f;
    z *= 2.0f;
    weight *= 0.5f;
  }
  return sum / total;
}

// Falls from 1 at the centre to 0 at distance 1; halfway out, k = 0.5 gives about 0.064.
float glowFalloff(float distance) {
  if (distance >= 1.0f) return 0.0f;
  float k = 1.0f - distance;
  return k * k * k * (0.35f + 0.65f * k * k);
}

// ---------------------------------------------------------------- trigonometry

float sinTurns(float turns) {
  // Reduce to -0.5..0.5 turns, then the odd polynomial of sin(2 pi x) on -0.25..0.25.
  float x = turns - static_cast<float>(floorInt(turns + 0.5f));
  // Sine mirrors about a quarter turn, so 0.4 turns folds to 0.1 with the same value, keeping the
  // series in the range where it is accurate.
  if (x > 0.25f) x = 0.5f - x;
  if (x < -0.25f) x = -0.5f - x;
  float a = x * 6.2831853f, a2 = a * a;
  // The sine series up to the ninth power, nested so that each factor extends the previous term.
  return a * (1.0f - a2 / 6.0f * (1.0f - a2 / 20.0f * (1.0f - a2 / 42.0f * (1.0f - a2 / 72.0f))));
}

float cosTurns(float turns) { return sinTurns(turns + 0.25f); }

// ---------------------------------------------------------------- painting

float ridge(float noise, int sharpness) {
  // r peaks at 1 where the noise is 0.5 and drops to 0 at noise 0 or 1. Higher sharpness thins the
  // line: noise 0.4 gives r = 0.8, and sharpness 16 leaves about 0.03.
  const float r = 1.0f - (noise > 0.5f ? noise - 0.5f : 0.5f - noise) * 2.0f;
  float out = 1.0f;
  for (int i = 0; i < sharpness; ++i) out *= r;
  return out;
}

namespace {

float texelU(int x, int width) {
  return (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
}
// Row 0 is the picture's top, so v runs against y: with 64 rows, row 0 samples v = 0.992, half a
// texel below the edge.
float texelV(int y, int height) {
  return 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
}

}  // namespace

Image paintImage(int width, int height, const std::function<Colour(float u, float v)>& colour) {
  Image out(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      out.at(x, y) = toRgb(colour(texelU(x, width), texelV(y, height)));
  return out;
}

Grey paintGrey(int width, int height, const std::function<float(float u, float v)>& value) {
  Grey out(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      out.at(x, y) = toByte(value(texelU(x, width), texelV(y, height)));
  return out;
}
